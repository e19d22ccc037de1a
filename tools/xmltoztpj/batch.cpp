/*
 * Plans the conversion of many scripts and runs it, either in this process or in one child process
 * per script. PlanJobs pairs scripts with projects and refuses clashes before anything is
 * converted. RunInWorkers keeps a limited number of children running, and one poll() loop gathers
 * their standard error until its end, which is the cue to wait for the child. A stopping signal is
 * only noted by its handler, which also writes to a pipe to wake the loop; the loop passes the
 * signal on, starts no further job and raises it again once the children have ended.
 */
#include "batch.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>

#ifdef XMLTOZTPJ_BATCH_WORKERS
#  include <fcntl.h>
#  include <poll.h>
#  include <spawn.h>
#  include <sys/wait.h>
#  include <unistd.h>

#  include <cerrno>
#  include <csignal>
#  include <cstring>

extern char** environ;
#endif

namespace batch {

namespace fs = std::filesystem;

std::vector<Job> PlanJobs(const std::vector<std::string>& scripts, const std::string& directory,
                          std::string& problem) {
    std::vector<Job> jobs;
    std::map<std::string, std::string> scriptOfProject;
    for (const std::string& script : scripts) {
        // stem() drops the directory and the last extension, so with directory "out" both a/x.xml
        // and b/x.xml give out/x.ztpj, and the second one is refused below.
        const std::string project =
            (fs::path(directory) / fs::path(script).stem()).string() + ".ztpj";
        const auto [taken, isNew] = scriptOfProject.emplace(project, script);
        if (!isNew) {
            problem = "\"" + taken->second + "\" and \"" + script +
                      "\" would both be converted to \"" + project +
                      "\"; rename one, or convert them into different directories";
            return {};
        }
        jobs.push_back({script, project});
    }
    return jobs;
}

std::string OutputDirectoryProblem(const std::string& directory) {
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    // Tested before error, because a missing path can set error too and would then get the less
    // helpful message.
    if (status.type() == fs::file_type::not_found)
        return "the output directory \"" + directory + "\" does not exist; create it first";
    if (error) return "the output directory \"" + directory + "\": " + error.message();
    if (status.type() != fs::file_type::directory)
        return "\"" + directory +
               "\" is not a directory: -o names the directory the projects go into";
    return "";
}

std::size_t RunOneAfterAnother(const std::vector<Job>& jobs,
                               const std::function<int(const Job&)>& convert, ProgressBar& bar) {
    std::size_t converted = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        bar.Show(i);
        bar.Hide();
        if (convert(jobs[i]) == 0) ++converted;
    }
    // The bar counts the jobs gone through, failed ones included: three jobs with one failure end
    // at Show(3) and a result of 2.
    bar.Show(jobs.size());
    bar.Hide();
    return converted;
}

#ifdef XMLTOZTPJ_BATCH_WORKERS

namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signal that stops the run, and the pipe whose reading end poll()
// watches, so that a signal wakes the loop wherever it arrives.
volatile std::sig_atomic_t stoppedBy = 0;
int wakeUp[2] = {-1, -1};

extern "C" void NoteStop(int signal) {
    stoppedBy = signal;
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = saved;
}

// Catches the stopping signals for as long as it lives; a signal that the
// process was started to ignore (nohup ignores SIGHUP) stays ignored.
class StopOnSignals {
public:
    StopOnSignals() {
        // O_NONBLOCK keeps the handler from hanging on a full pipe and lets DrainWakeUps stop at
        // an empty one; O_CLOEXEC keeps both ends out of the workers. If there is no pipe, the
        // ends are -1, which poll() passes over.
        if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) wakeUp[0] = wakeUp[1] = -1;
        for (std::size_t i = 0; i < std::size(kStoppingSignals); ++i) {
            // Recorded for ignored signals as well, since the destructor puts back every entry
            // without asking.
            sigaction(kStoppingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler == SIG_IGN) continue;
            // SA_RESTART is not set, so a signal can make a blocking call fail with EINTR;
            // ReadFrom and Finish both allow for that.
            struct sigaction action {};
            action.sa_handler = NoteStop;
            sigemptyset(&action.sa_mask);
            sigaction(kStoppingSignals[i], &action, nullptr);
        }
    }
    ~StopOnSignals() {
        for (std::size_t i = 0; i < std::size(kStoppingSignals); ++i)
            sigaction(kStoppingSignals[i], &previous_[i], nullptr);
        for (int& end : wakeUp) {
            if (end >= 0) close(end);
            end = -1;
        }
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    struct sigaction previous_[std::size(kStoppingSignals)]{};
};

struct Worker {
    // Points into the jobs given to RunInWorkers, which must stay in place until the worker is
    // finished.
    const Job* job;
    pid_t pid;
    int messages;  // the reading end of the worker's standard error
    std::string said;
};

// Starts the worker for job with its standard error into a pipe of ours.
// False with why set when it cannot be started.
bool Start(const Job& job, const std::vector<std::string>& command, Worker& worker,
           std::string& why) {
    std::vector<std::string> words = command;
    words.push_back(job.script);
    words.push_back(job.project);
    // Holds pointers into the strings of words, so words must be complete by now and stay
    // unchanged until posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open across exec, while the two original ends close there by
    // O_CLOEXEC. Workers started later inherit neither end, so none of them can hold this pipe
    // open.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our own copy of the writing end still open, read() would never report the end of the
    // messages and the worker would never be finished.
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        why = std::strerror(error);
        return false;
    }
    worker = {&job, pid, pipeEnds[0], {}};
    return true;
}

// Waits for a worker whose messages have ended; true when it wrote its project.
bool Finish(Worker& worker) {
    close(worker.messages);
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0;
    // A worker ended by the signal that stopped the run needs no message, as RunInWorkers reports
    // that signal itself. A death by another signal is added after whatever the worker had said.
    if (WIFSIGNALED(status) && WTERMSIG(status) != stoppedBy)
        worker.said += "xmltoztpj: " + worker.job->script +
                       ": the conversion was ended by signal " + std::to_string(WTERMSIG(status)) +
                       " (" + strsignal(WTERMSIG(status)) + ")\n";
    return false;
}

// Reads what the worker has to say; false once it has said all.
bool ReadFrom(Worker& worker) {
    char buffer[4096];
    const ssize_t length = read(worker.messages, buffer, sizeof buffer);
    if (length > 0) worker.said.append(buffer, static_cast<std::size_t>(length));
    // One read a call: if more is waiting, the next poll() reports it again, so a talkative worker
    // does not hold up the others. A length of 0 is the end of the messages; an error other than
    // EINTR is treated like it.
    return length > 0 || (length < 0 && errno == EINTR);
}

void Say(const std::string& text, ProgressBar& bar, std::size_t done) {
    bar.Hide();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    bar.Show(done);
}

// Empties the wake-up pipe, so that poll() waits again.
void DrainWakeUps() {
    char bytes[64];
    while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
}

// Sends the signal that stopped the run to the workers still running.
void PassOnStop(const std::vector<Worker>& running) {
    for (const Worker& worker : running) kill(worker.pid, stoppedBy);
}

}  // namespace

std::size_t RunInWorkers(const std::vector<Job>& jobs, const std::vector<std::string>& worker,
                         unsigned workers, ProgressBar& bar) {
    // Cleared before the handlers are installed; later it could wipe out a signal already noted.
    stoppedBy = 0;
    std::size_t converted = 0;
    std::size_t done = 0;
    std::size_t next = 0;
    std::vector<Worker> running;
    {
        const StopOnSignals stopOnSignals;
        bar.Show(0);
        bool passedOn = false;
        while (next < jobs.size() || !running.empty()) {
            // A signal that arrives while workers are being started leaves a byte in the pipe, so
            // poll() below returns at once and the next round sends it to those workers too.
            // passedOn keeps it from being sent again every round.
            if (stoppedBy != 0 && !passedOn) {
                PassOnStop(running);
                passedOn = true;
            }
            // Needs workers to be at least 1; with 0 no job would ever start and the outer loop
            // would not end.
            while (stoppedBy == 0 && next < jobs.size() && running.size() < workers) {
                Worker started{};
                std::string why;
                const Job& job = jobs[next++];
                if (Start(job, worker, started, why)) {
                    running.push_back(std::move(started));
                    continue;
                }
                Say("xmltoztpj: " + job.script + ": a worker could not be started: " + why + "\n",
                    bar, ++done);
            }
            // Gives up the jobs not yet started, so that the outer loop ends with the last running
            // worker.
            if (stoppedBy != 0) next = jobs.size();
            // After failed starts there may be no worker left to wait for, and poll() would sleep
            // until a signal came.
            if (running.empty()) continue;

            // watched[i] belongs to running[i], and the wake-up pipe comes last; the loop below
            // relies on this order.
            std::vector<pollfd> watched;
            for (const Worker& w : running) watched.push_back({w.messages, POLLIN, 0});
            watched.push_back({wakeUp[0], POLLIN, 0});
            if (poll(watched.data(), watched.size(), -1) < 0) continue;  // a signal: see above
            if (watched.back().revents != 0) DrainWakeUps();
            // Goes backwards so that erase() moves only entries already handled. If the middle one
            // of three ends, running[2] becomes running[1] after its turn, and running[0] still
            // matches watched[0].
            for (std::size_t i = running.size(); i-- > 0;) {
                // Any event leads to a read, a hang-up included, so a worker that ends without a
                // word is noticed as well.
                if (watched[i].revents == 0 || ReadFrom(running[i])) continue;
                if (Finish(running[i])) ++converted;
                ++done;
                if (!running[i].said.empty()) Say(running[i].said, bar, done);
                bar.Show(done);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        bar.Hide();
    }
    if (stoppedBy != 0) {
        std::fprintf(stderr, "xmltoztpj: stopped by signal %d (%s): %zu of %zu scripts converted\n",
                     static_cast<int>(stoppedBy), strsignal(stoppedBy), converted, jobs.size());
        std::signal(stoppedBy, SIG_DFL);
        std::raise(stoppedBy);
    }
    return converted;
}

#endif

}  // namespace batch
