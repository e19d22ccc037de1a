/*
 * Runs a program as a child process and returns its output and exit status, splits such output
 * into lines, and keeps a temporary directory for test files. The child's output comes through a
 * pipe that the parent drains to its end before it waits, so a long output cannot block the child.
 * A ScratchDirectory owns the path its constructor makes, and Write creates the folders a name
 * needs.
 */
#include "command_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace authoring_test {

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit ends the child without flushing the stdio buffers
        // it copied from the parent.
        _exit(127);
    }
    // While the parent held this end open, read would not report the end of the output.
    close(pipeEnds[1]);
    CommandResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // A last line without a line feed counts too: "a\nb" and "a\nb\n" both give a and b.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "xmltoztpj-authoring-XXXXXX").string();
    // mkdtemp writes the real name over the six X in pattern.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern + "/";
}

ScratchDirectory::~ScratchDirectory() {
    // Takes the failure of remove_all, which would otherwise throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& content) const {
    const std::string path = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace authoring_test
