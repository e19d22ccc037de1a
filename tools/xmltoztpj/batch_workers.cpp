// xmltoztpj -o DIRECTORY -j N: the scripts converted in worker processes
// forked from the command, where the system forks them (POSIX): CMake
// builds this file there, with XMLTOZTPJ_BATCH_WORKERS defined.
#include "batch_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#ifdef __linux__
#  include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>

#include "platform/child_process.h"
#include "printable/printable.h"
#include "ztdatamanager/project_file.h"

namespace batch {

namespace {

// The signals that stop the run (SIGINT, SIGTERM, SIGHUP), and the
// terminal's new size.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

// The signal that stops the run, whether the terminal has changed size, and
// the pipe whose reading end poll() watches, so that a signal wakes the loop
// wherever it arrives.
volatile std::sig_atomic_t stoppedBy = 0;
volatile std::sig_atomic_t resized = 0;
int wakeUp[2] = {-1, -1};

extern "C" void NoteSignal(int signal) {
    if (signal == SIGWINCH)
        resized = 1;
    else
        stoppedBy = signal;
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
    errno = saved;
}

// The caught signals' handling before the run, which each worker takes back.
struct sigaction handlingBefore[std::size(kCaughtSignals)];

void HandleAsBefore() {
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
        sigaction(kCaughtSignals[i], &handlingBefore[i], nullptr);
}

// Catches the signals for as long as it lives; a signal that the process
// was started to ignore (nohup ignores SIGHUP) stays ignored.
class CatchSignals {
public:
    CatchSignals() {
        if (pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) wakeUp[0] = wakeUp[1] = -1;
        for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
            sigaction(kCaughtSignals[i], nullptr, &handlingBefore[i]);
            if (handlingBefore[i].sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = NoteSignal;
            // A new size needs no system call of ours to stop for it.
            action.sa_flags = kCaughtSignals[i] == SIGWINCH ? SA_RESTART : 0;
            sigemptyset(&action.sa_mask);
            sigaction(kCaughtSignals[i], &action, nullptr);
        }
    }
    ~CatchSignals() {
        HandleAsBefore();
        for (int& end : wakeUp) {
            if (end >= 0) close(end);
            end = -1;
        }
    }
    CatchSignals(const CatchSignals&) = delete;
    CatchSignals& operator=(const CatchSignals&) = delete;
};

// Holds the caught signals back for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : kCaughtSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_{};
};

// Which file a path names, so that a project renamed into place can be told
// from the file that was there before.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity IdentityOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return {};
    return {true, status.st_dev, status.st_ino};
}

bool Replaced(const FileIdentity& before, const std::string& path) {
    const FileIdentity now = IdentityOf(path);
    return now.exists &&
           (!before.exists || now.device != before.device || now.inode != before.inode);
}

// A finished job as a worker sends it, followed by length bytes of what it said.
struct Report {
    std::uint32_t job;
    std::int32_t status;
    std::uint64_t missingFiles;
    std::uint32_t length;
    std::uint8_t written;
};

// A worker's life: job after job read from channel, each converted and its
// report sent back, until the channel closes. Its saves into directory
// leave the directory's flush to the command.
[[noreturn]] void ServeJobs(int channel, const std::vector<Job>& jobs, const std::string& directory,
                            const Convert& convert) {
    ztdatamanager::LeaveDirectoryFlushes(directory);
    std::uint32_t job = 0;
    while (platform::ReadAll(channel, &job, sizeof job) && job < jobs.size()) {
        const Outcome outcome = convert(jobs[job]);
        const Report report{job, outcome.status, outcome.missingFiles,
                            static_cast<std::uint32_t>(outcome.said.size()), outcome.written};
        if (!platform::SendAll(channel, &report, sizeof report) ||
            !platform::SendAll(channel, outcome.said.data(), outcome.said.size()))
            _exit(1);
    }
    _exit(0);
}

// A job sent to a worker.
struct Given {
    const Job* job;
    std::size_t index;
    FileIdentity before;  // what the job's project path held when it was sent
};

// The jobs a worker is sent at once: the one it converts and the next, so
// that it goes on to the next without waiting for this process between two.
constexpr std::size_t kJobsAhead = 2;

struct Worker {
    pid_t pid = -1;
    int channel = -1;         // our end of the socket pair
    std::deque<Given> given;  // its jobs not reported yet, the one it converts first
    std::string received;     // the report so far
    bool released = false;    // told that no job is left
};

// Forks a child with a socket pair between it and us, which lives by life
// on its end of the pair. False with why set when it cannot be started.
bool Start(const std::function<void(int channel)>& life, const std::vector<Worker>& others,
           Worker& child, std::string& why) {
    const pid_t parent = getpid();
    std::fflush(nullptr);
    int channel = -1;
    long pid = -1;
    int error = 0;
    {
        // No signal may reach the new child before it handles them as a conversion does.
        const SignalsHeld held;
        pid = platform::ForkWithChannel(channel);
        error = errno;
        if (pid == 0) {
            // Ends with us, however we end; SIGTERM, so that it removes its temporary files.
            platform::EndWithParent(platform::OnParentEnd::kTold);
            if (getppid() != parent) _exit(1);
            HandleAsBefore();
            close(wakeUp[0]);
            close(wakeUp[1]);
            for (const Worker& other : others) close(other.channel);
        }
    }
    if (pid == 0) {
        life(channel);
        _exit(0);
    }
    if (pid < 0) {
        why = std::strerror(error);
        return false;
    }
    child = {};
    child.pid = static_cast<pid_t>(pid);
    child.channel = channel;
    return true;
}

// The flusher's name, as ps shows it.
constexpr char kFlusherName[] = "xmltoztpj-flush";

// The flusher's life: for each request read from channel, a flush of
// directory, answered with the request once it is done, until the channel
// closes.
[[noreturn]] void ServeFlushes(int channel, const std::string& directory) {
#ifdef __linux__
    prctl(PR_SET_NAME, kFlusherName);
#endif
    std::uint32_t request = 0;
    while (platform::ReadAll(channel, &request, sizeof request)) {
        ztdatamanager::FlushSavedDirectory(directory);
        if (!platform::SendAll(channel, &request, sizeof request)) _exit(1);
    }
    _exit(0);
}

// Sends the worker a job; false when it can take none (it has ended).
bool Assign(Worker& worker, const std::vector<Job>& jobs, std::size_t job) {
    const FileIdentity before = IdentityOf(jobs[job].project);
    const auto index = static_cast<std::uint32_t>(job);
    if (!platform::SendAll(worker.channel, &index, sizeof index)) return false;
    worker.given.push_back({&jobs[job], job, before});
    return true;
}

// The job's outcome once the worker's whole report is in; false until then.
bool TakeReport(Worker& worker, Outcome& outcome) {
    if (worker.received.size() < sizeof(Report)) return false;
    Report report{};
    std::memcpy(&report, worker.received.data(), sizeof report);
    if (worker.received.size() < sizeof report + report.length) return false;
    outcome.status = report.status;
    outcome.written = report.written != 0;
    outcome.missingFiles = report.missingFiles;
    outcome.said = worker.received.substr(sizeof report, report.length);
    worker.received.erase(0, sizeof report + report.length);
    worker.given.pop_front();
    return true;
}

// The outcome of the job a worker was converting when it ended: its project
// is there if the worker renamed it into place before it ended, whole (the
// save flushed it before), and is told written once the directory's flush
// covers its name, with how the worker ended after.
Outcome Unfinished(const Given& given, int status) {
    Outcome outcome;
    outcome.written = Replaced(given.before, given.job->project);
    const std::string wrote = "wrote " + Printable(given.job->project);
    const std::string subject = outcome.written ? wrote + "; its conversion"
                                                : Printable(given.job->script) + ": the conversion";
    if (WIFSIGNALED(status) && WTERMSIG(status) == stoppedBy) {
        if (outcome.written) outcome.said = "xmltoztpj: " + wrote + "\n";
    } else if (WIFSIGNALED(status)) {
        outcome.said = "xmltoztpj: " + subject + " was " + (outcome.written ? "then " : "") +
                       "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                       strsignal(WTERMSIG(status)) + ")\n";
    } else {
        outcome.said = "xmltoztpj: " + subject + "'s worker " + (outcome.written ? "then " : "") +
                       "ended with status " + std::to_string(WEXITSTATUS(status)) +
                       " before it said how it went\n";
    }
    return outcome;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Reads what the worker sent, adding each job it finished to finished.
// False once it has ended, the job it had not finished among them, and the
// jobs sent after that one, which it never started, added to unstarted.
bool ReadFrom(Worker& worker, std::vector<Outcome>& finished, std::deque<std::size_t>& unstarted) {
    char buffer[4096];
    const ssize_t length = read(worker.channel, buffer, sizeof buffer);
    if (length < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (length > 0) {
        worker.received.append(buffer, static_cast<std::size_t>(length));
        for (Outcome outcome; TakeReport(worker, outcome);) finished.push_back(std::move(outcome));
        return true;
    }
    close(worker.channel);
    const int status = WaitFor(worker.pid);
    if (worker.given.empty()) return false;
    finished.push_back(Unfinished(worker.given.front(), status));
    for (std::size_t i = worker.given.size(); i-- > 1;) unstarted.push_front(worker.given[i].index);
    return false;
}

// Empties the wake-up pipe, so that poll() waits again.
void DrainWakeUps() {
    char bytes[64];
    while (read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
}

// Descriptors the command keeps for itself and for a worker's conversion
// (standard streams, the wake-up pipe, the script, the project and its
// temporary file, the directory), beyond the one each worker takes here.
constexpr rlim_t kDescriptorsKept = 32;

// How many workers the open-file limit allows at once, the limit raised as
// far as the system lets this process raise it.
unsigned WorkersTheLimitAllows(unsigned wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    const rlim_t needed = kDescriptorsKept + wanted;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return wanted;
    if (limit.rlim_cur <= kDescriptorsKept + 1) return 1;
    return static_cast<unsigned>(limit.rlim_cur - kDescriptorsKept);
}

std::string WorkersNote(unsigned wanted, std::size_t running, const std::string& why) {
    return "xmltoztpj: " + std::to_string(running) + " of the " + std::to_string(wanted) +
           " workers asked for run at once: " + why + "\n";
}

// The least time between the flushes asked for while workers convert: a
// small script takes a worker under a millisecond, a flush of the directory
// as long again, and a project told written a few milliseconds later is
// no later for the user.
constexpr std::chrono::milliseconds kFlushesApart{5};

// One run's workers: each idle one given the next job, more started while
// jobs wait, what they send taken in, until none is left. A job that ended
// is told, in the order they ended, once the directory's flush covers the
// project it put in place. The flushes are the flusher's, a process of
// their own, one at a time, each for all the projects put in place since
// the one before, so that neither the workers nor this process wait for
// the disk; where the flusher cannot be started or has ended, this process
// flushes itself. While workers convert, a flush is asked for at most once
// in kFlushesApart, so that each covers the projects of many scripts.
class WorkerRun {
public:
    WorkerRun(const std::vector<Job>& jobs, const std::string& directory, const Convert& convert,
              unsigned workers, WorkerLife life, RunDisplay& display)
        : jobs_(jobs),
          directory_(directory),
          convert_(convert),
          life_(life),
          wanted_(workers),
          allowed_(WorkersTheLimitAllows(workers)),
          display_(display) {
        tally_.total = jobs.size();
    }

    Tally Run() {
        display_.Show(tally_);
        if (allowed_ < wanted_ && allowed_ < jobs_.size())
            display_.Say(WorkersNote(wanted_, allowed_, "the open-file limit allows no more"));
        StartFlusher();
        for (;;) {
            PassOnStop();
            GiveJobs();
            StartWorkers();
            TellEnded();
            if (running_.empty() && ended_.empty()) break;
            TakeWhatTheySent();
        }
        EndFlusher();
        display_.End(tally_);
        return tally_;
    }

private:
    // A job that ended, and the flush that covers its project: 0 until one is asked for.
    struct Ended {
        Outcome outcome;
        std::uint32_t flush = 0;
    };

    bool JobsWaiting() const {
        return stoppedBy == 0 && (!unstarted_.empty() || next_ < jobs_.size());
    }

    // The next job to give: one a worker that ended never started, else
    // the first not given yet.
    std::size_t TakeNextJob() {
        if (unstarted_.empty()) return next_++;
        const std::size_t job = unstarted_.front();
        unstarted_.pop_front();
        return job;
    }

    // Sends the worker jobs up to kJobsAhead while jobs wait; with none
    // left, or where it has ended, tells it that no more come (it ends once
    // it has done those it has, or we read its end). A worker for one
    // script is told so once it has its script.
    void Feed(Worker& worker) {
        const bool oneScript = life_ == WorkerLife::kOneScript;
        const std::size_t ahead = oneScript ? 1 : kJobsAhead;
        while (!worker.released && worker.given.size() < ahead && JobsWaiting()) {
            const std::size_t job = unstarted_.empty() ? next_ : unstarted_.front();
            if (!Assign(worker, jobs_, job)) break;
            TakeNextJob();
        }
        if (worker.released || (!oneScript && JobsWaiting() && worker.given.size() == ahead))
            return;
        shutdown(worker.channel, SHUT_WR);
        worker.released = true;
    }

    // Sends the signal that stopped the run to every worker, once.
    void PassOnStop() {
        if (stoppedBy == 0 || passedOn_) return;
        for (const Worker& worker : running_) kill(worker.pid, stoppedBy);
        passedOn_ = true;
    }

    void GiveJobs() {
        for (Worker& worker : running_) Feed(worker);
    }

    // Starts workers, each with a job, while jobs wait and the limit has room.
    // Where none can be started, the next job fails with why; where some
    // run, they are all the run gets.
    void StartWorkers() {
        const auto serve = [this](int channel) { ServeJobs(channel, jobs_, directory_, convert_); };
        while (JobsWaiting() && running_.size() < allowed_) {
            Worker started;
            std::string why;
            if (!Start(serve, Others(), started, why)) {
                if (!running_.empty()) {
                    display_.Say(WorkersNote(wanted_, running_.size(), why));
                    allowed_ = static_cast<unsigned>(running_.size());
                    return;
                }
                Outcome failed;
                failed.said = "xmltoztpj: " + Printable(jobs_[TakeNextJob()].script) +
                              ": a worker could not be started: " + why + "\n";
                ended_.push_back({std::move(failed)});
                continue;
            }
            Feed(started);
            running_.push_back(std::move(started));
        }
    }

    // The children a new one must not keep a channel of.
    std::vector<Worker> Others() const {
        std::vector<Worker> others = running_;
        if (flusher_.pid >= 0) others.push_back(flusher_);
        return others;
    }

    void StartFlusher() {
        std::string why;
        const std::string& directory = directory_;
        if (!Start([&directory](int channel) { ServeFlushes(channel, directory); }, {}, flusher_,
                   why))
            flusher_ = {};
    }

    // Closes the flusher's channel, which ends it, and waits for it.
    void EndFlusher() {
        if (flusher_.pid < 0) return;
        close(flusher_.channel);
        WaitFor(flusher_.pid);
        flusher_ = {};
    }

    // The flusher's answer: the last flush it finished.
    void TakeFlushed() {
        std::uint32_t flushed = 0;
        if (platform::ReadAll(flusher_.channel, &flushed, sizeof flushed))
            flushed_ = flushed;
        else
            FlushHere();
    }

    // Without a flusher (it could not be started, or it has ended), this
    // process makes the flush asked for itself, and every one after it.
    void FlushHere() {
        EndFlusher();
        ztdatamanager::FlushSavedDirectory(directory_);
        flushed_ = asked_;
    }

    // Waits for the workers, the flusher (or a signal), then takes in what they sent.
    void TakeWhatTheySent() {
        std::vector<pollfd> watched;
        for (const Worker& worker : running_) watched.push_back({worker.channel, POLLIN, 0});
        watched.push_back({flusher_.channel, POLLIN, 0});  // ignored while -1
        watched.push_back({wakeUp[0], POLLIN, 0});
        // A signal, or the time for a flush: the loop sees it.
        if (poll(watched.data(), watched.size(), MillisecondsToFlush()) <= 0) return;
        if (watched.back().revents != 0) DrainWakeUps();
        if (resized != 0) {
            resized = 0;
            display_.Redraw();
        }
        for (std::size_t i = running_.size(); i-- > 0;) {
            if (watched[i].revents == 0) continue;
            std::vector<Outcome> finished;
            const bool alive = ReadFrom(running_[i], finished, unstarted_);
            for (Outcome& outcome : finished) ended_.push_back({std::move(outcome)});
            if (!alive) running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (watched[watched.size() - 2].revents != 0) TakeFlushed();
    }

    static bool Uncovered(const Ended& ended) { return ended.outcome.written && ended.flush == 0; }

    // How long until a flush is to be asked for: -1 while none is.
    int MillisecondsToFlush() const {
        if (asked_ != flushed_ || std::none_of(ended_.begin(), ended_.end(), Uncovered)) return -1;
        const auto left = lastAsked_ + kFlushesApart - std::chrono::steady_clock::now();
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
            0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }

    bool Converting() const {
        return std::any_of(running_.begin(), running_.end(),
                           [](const Worker& worker) { return !worker.given.empty(); });
    }

    // Asks for a flush of the projects put in place that no flush asked for
    // covers, unless one is under way (the next one covers those that end
    // meanwhile) or, while workers convert, the last was asked for less
    // than kFlushesApart ago.
    void AskForFlush() {
        if (asked_ != flushed_ || std::none_of(ended_.begin(), ended_.end(), Uncovered)) return;
        const auto now = std::chrono::steady_clock::now();
        if (Converting() && now < lastAsked_ + kFlushesApart) return;
        lastAsked_ = now;
        ++asked_;
        for (Ended& ended : ended_)
            if (Uncovered(ended)) ended.flush = asked_;
        if (flusher_.pid < 0 || !platform::SendAll(flusher_.channel, &asked_, sizeof asked_))
            FlushHere();
    }

    // Tells the jobs that ended, in the order they ended, as far as the
    // projects they put in place are on the disk with their names.
    void TellEnded() {
        AskForFlush();
        for (; !ended_.empty(); ended_.pop_front()) {
            const Ended& ended = ended_.front();
            if (ended.outcome.written && (ended.flush == 0 || ended.flush > flushed_)) break;
            tally_.Add(ended.outcome);
            display_.Say(ended.outcome.said);
            display_.Show(tally_);
        }
    }

    const std::vector<Job>& jobs_;
    const std::string& directory_;
    const Convert& convert_;
    const WorkerLife life_;
    const unsigned wanted_;
    unsigned allowed_;
    RunDisplay& display_;
    Tally tally_;
    std::size_t next_ = 0;               // the first job not yet given to a worker
    std::deque<std::size_t> unstarted_;  // given to workers that ended before starting them
    std::vector<Worker> running_;
    std::deque<Ended> ended_;    // the jobs that ended and are not told yet
    Worker flusher_;             // pid -1 where there is none
    std::uint32_t asked_ = 0;    // the last flush asked for
    std::uint32_t flushed_ = 0;  // the last flush done
    std::chrono::steady_clock::time_point lastAsked_;
    bool passedOn_ = false;
};

}  // namespace

Tally RunInWorkers(const std::vector<Job>& jobs, const std::string& directory,
                   const Convert& convert, unsigned workers, WorkerLife life, RunDisplay& display) {
    stoppedBy = 0;
    resized = 0;
    // Writing to a reader that has gone (a worker, a progress pipe) is an error, not our end.
    std::signal(SIGPIPE, SIG_IGN);
    Tally tally;
    {
        const CatchSignals catchSignals;
        tally = WorkerRun(jobs, directory, convert, workers, life, display).Run();
    }
    tally.stoppedBy = stoppedBy;
    return tally;
}

void EndByStopSignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);
}

}  // namespace batch
