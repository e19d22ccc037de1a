// Running the built commands from a test, and a scratch directory for the
// files they read and write.
#ifndef XMLTOZTPJ_TESTS_AUTHORING_COMMAND_RUNNER_H
#define XMLTOZTPJ_TESTS_AUTHORING_COMMAND_RUNNER_H

#include <string>
#include <vector>

namespace authoring_test {

struct CommandResult {
    int status = -1;     // the exit status; -1 when the command did not exit
    std::string output;  // its standard output
};

// Runs program with arguments (no shell), standard error to the null device.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments);

// The lines of text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

// A fresh directory, removed with everything in it at destruction.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }  // with a final slash
    // Writes a file below the directory and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace authoring_test

#endif
