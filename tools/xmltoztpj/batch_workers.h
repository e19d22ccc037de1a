// xmltoztpj -o DIRECTORY -j N: the scripts converted in worker processes,
// where the system forks them (built there alone, with
// XMLTOZTPJ_BATCH_WORKERS defined); elsewhere (Windows, the browser) the
// scripts are converted one after another (batch.h).
#ifndef XMLTOZTPJ_TOOLS_BATCH_WORKERS_H
#define XMLTOZTPJ_TOOLS_BATCH_WORKERS_H

#include "batch.h"

namespace batch {

// Converts the jobs in up to workers processes forked from this one, each
// converting job after job with convert; no program file is started again.
// A worker that crashes costs its own job only: it is reported, and another
// worker takes the jobs left. Workers end with this process however it
// ends. No more run at once than the open-file limit allows. What a job
// says is passed on whole when it ends, so that messages never mix. The
// workers' saves into directory leave its flush to this process, which
// flushes it once for all the projects put there since its last flush,
// before it tells any of them (a project renamed by a worker that then
// crashed among them).
// SIGINT, SIGTERM or SIGHUP stops the run: the signal goes to the workers
// (each removes its own temporary files), and the tally counts the projects
// in the directory once they have ended; EndByStopSignal then ends this
// process by that signal. SIGWINCH redraws the bar.
// With WorkerLife::kOneScript each worker converts one script and ends, and
// the next script gets a fresh one.
enum class WorkerLife { kManyScripts, kOneScript };
Tally RunInWorkers(const std::vector<Job>& jobs, const std::string& directory,
                   const Convert& convert, unsigned workers, WorkerLife life, RunDisplay& display);

// Ends the process by the signal that stopped the run.
[[noreturn]] void EndByStopSignal(int signal);

}  // namespace batch

#endif
