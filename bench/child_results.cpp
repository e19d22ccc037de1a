/*
 * Carries figures out of a child process through a pipe. RunReporting forks a program with the
 * write end on descriptor 3 and reads until the pipe closes; ReportResults, called inside that
 * program, writes one line there. Both sides depend on the same descriptor and field format.
 */
#include "child_results.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

constexpr int kResultFd = 3;  // where a measuring process writes its results

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool ReportResults(const Results& results) {
    std::string line;
    // A value of 1.5 under "seconds" becomes "seconds=1.500000 "; the reader splits at whitespace
    // and the first '=', so a key may contain neither.
    for (const auto& [key, value] : results) line += key + "=" + std::to_string(value) + " ";
    line += "\n";
    return write(kResultFd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

Results RunReporting(const std::string& program, const std::vector<std::string>& arguments,
                     bool outputToNull) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    // Text still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], kResultFd);
        if (outputToNull) std::freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the pipe.
    close(channel[1]);
    std::string text;
    char buffer[512];
    // Drained before wait4, because a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Results results{{"wall_seconds", wall}, {"peak_kb", static_cast<double>(usage.ru_maxrss)}};
    std::istringstream fields(text);
    for (std::string field; fields >> field;) {
        const auto equals = field.find('=');
        results[field.substr(0, equals)] = std::atof(field.c_str() + equals + 1);
    }
    return results;
}

}  // namespace bench
