/*
 * Runs a program in a child process and collects its two output streams and how it ended.
 * RunCommand hands an empty list of additions to RunCommandWith, which forks, drains both pipes
 * through ReadToEnd and only then waits for the child, since a child blocked on a full pipe would
 * never exit. Lines splits text such as the collected output.
 */
#include "run_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads both pipes to their ends, as the program writes them, so that
// neither fills up while the other is read.
void ReadToEnd(int outPipe, int errPipe, CommandResult& result) {
    pollfd pipes[2] = {{outPipe, POLLIN, 0}, {errPipe, POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    for (int open = 2; open > 0;) {
        if (poll(pipes, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not only POLLIN: a closed pipe may report POLLHUP alone,
            // and the read then returns 0, which ends it.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(pipes[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(pipes[i].fd);
                pipes[i].fd = -1;  // poll passes over it from now on
                --open;
            }
        }
    }
}

}  // namespace

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments) {
    return RunCommandWith({}, program, arguments);
}

CommandResult RunCommandWith(const std::vector<std::string>& environment,
                             const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of words, which must not change before execve.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Made before the fork, which leaves the child only to execute it.
    std::vector<std::string> added = environment;
    std::vector<char*> envp;
    for (std::string& entry : added) envp.push_back(entry.data());
    for (char** entry = environ; *entry; ++entry) {
        // With "TZ=UTC" added, an inherited "TZ=CET" has the same name, TZ, and is left out.
        const std::string_view name(*entry, std::strcspn(*entry, "="));
        const auto sameName = [&](const std::string& own) {
            return own.compare(0, own.find('='), name) == 0;
        };
        if (std::none_of(added.begin(), added.end(), sameName)) envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent. The caller sees
        // 126 here, or 127 when execve fails.
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0) _exit(126);
        for (int end : {out[0], out[1], err[0], err[1]}) close(end);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // A pipe ends only when every write end is closed, so with these open ReadToEnd would wait for
    // ever.
    close(out[1]);
    close(err[1]);
    CommandResult result;
    ReadToEnd(out[0], err[0], result);
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; a final line feed adds no empty line, and empty text gives
    // none.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
