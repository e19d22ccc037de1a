// xmltoztpj -o DIRECTORY SCRIPT...: many scripts converted in one run, each
// into DIRECTORY/NAME.ztpj, NAME being the script's file name without its
// extension.
#ifndef XMLTOZTPJ_TOOLS_BATCH_H
#define XMLTOZTPJ_TOOLS_BATCH_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "progress_bar.h"

// Workers are processes where the system can start them; elsewhere (Windows,
// the browser) the scripts are converted one after another.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#  define XMLTOZTPJ_BATCH_WORKERS 1
#endif

namespace batch {

struct Job {
    std::string script;
    std::string project;
};

// The job of each script, in order; empty with problem set when two
// scripts would write one project.
std::vector<Job> PlanJobs(const std::vector<std::string>& scripts, const std::string& directory,
                          std::string& problem);

// Why the projects cannot go into directory (it is missing, or not a
// directory); "" when they can.
std::string OutputDirectoryProblem(const std::string& directory);

// Converts the jobs one after another in this process with convert (which
// returns 0 for a project written and says itself what went wrong), the
// bar hidden while each runs. Returns how many were converted.
std::size_t RunOneAfterAnother(const std::vector<Job>& jobs,
                               const std::function<int(const Job&)>& convert, ProgressBar& bar);

#ifdef XMLTOZTPJ_BATCH_WORKERS
// Converts each job in a process of its own, `worker... SCRIPT PROJECT`,
// with up to workers of them at once. What a worker says on standard error
// is passed on whole when it ends, so that workers' messages never mix.
// Returns how many were converted. SIGINT, SIGTERM or SIGHUP stops the run:
// the signal goes to the running workers (each removes its own temporary
// files), and once they have ended this process ends by it as well.
std::size_t RunInWorkers(const std::vector<Job>& jobs, const std::vector<std::string>& worker,
                         unsigned workers, ProgressBar& bar);
#endif

}  // namespace batch

#endif
