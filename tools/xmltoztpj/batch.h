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
#include "progress_report.h"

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

// What converting one script came to.
struct Outcome {
    int status = 1;        // the exit status its single conversion would have
    bool written = false;  // its project is in the directory
    std::size_t missingFiles = 0;
    std::string said;  // what the conversion says on standard error
};

// Converts one job in this process.
using Convert = std::function<Outcome(const Job&)>;

// What a run came to.
struct Tally {
    std::size_t total = 0;
    std::size_t done = 0;           // the jobs that ended, written or not
    std::size_t converted = 0;      // the projects written into the directory
    std::size_t namingMissing = 0;  // of those, the ones that name missing files
    bool allClean = true;           // every job ended with status 0
    int stoppedBy = 0;              // the signal that stopped the run, or 0

    void Add(const Outcome& outcome);
    std::size_t Failed() const { return done - converted; }
};

// What the run shows while it goes: the bar, blanked for each message, and
// the progress report for programs, if any.
class RunDisplay {
public:
    RunDisplay(ProgressBar& bar, ProgressReport* report) : bar_(bar), report_(report) {}
    // The bar and a report block for the tally as it is now.
    void Show(const Tally& tally);
    // The bar drawn again, for the terminal's width now.
    void Redraw() { bar_.Show(shown_); }
    // A message on standard error, above the bar.
    void Say(const std::string& text);
    // The bar blanked, and the report's last block.
    void End(const Tally& tally);

private:
    void Report(const Tally& tally, bool last);

    ProgressBar& bar_;
    ProgressReport* report_;
    std::size_t shown_ = 0;
};

// Converts the jobs one after another in this process.
Tally RunOneAfterAnother(const std::vector<Job>& jobs, const Convert& convert, RunDisplay& display);

// The run's last line: how many of the scripts were converted into
// directory, how many not, and how many of the projects name missing files.
std::string SummaryLine(const Tally& tally, const std::string& directory);

}  // namespace batch

#endif
