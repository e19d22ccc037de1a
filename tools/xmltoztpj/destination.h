// Where the xmltoztpj command writes its project: the checks made before a
// conversion starts, so that a project that cannot be written fails at
// once, and a project written to standard output; and a script read from
// standard input.
#ifndef XMLTOZTPJ_TOOLS_DESTINATION_H
#define XMLTOZTPJ_TOOLS_DESTINATION_H

#include <string>

namespace destination {

// The PROJECT that stands for standard output.
inline constexpr char kStandardOutput[] = "-";

// Why the project cannot go to projectPath, told before converting: a save
// there would fail (its directory is missing or cannot be written, or what
// is there is not a regular file), or the file there is not a project and
// force is false. "" when the conversion may go ahead.
std::string ProjectPathProblem(const std::string& projectPath, bool force);

// The SCRIPT that stands for standard input, and the name its findings and
// messages give it.
inline constexpr char kStandardInput[] = "-";
inline constexpr char kStandardInputName[] = "<stdin>";

// Reads all of standard input into text; false with error set on failure.
bool ReadStandardInput(std::string& text, std::string& error);

// A file of the command's own in the temporary directory, for a project on
// its way to standard output or a script read from standard input. Where
// the system allows it has no name, so that nothing is left behind however
// the command ends, SIGKILL included; otherwise it is removed when the
// object goes and when a signal ends the command.
class StagedFile {
public:
    StagedFile();
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The file, open for reading and writing; -1 when it could not be made,
    // and error says why.
    int fd() const { return fd_; }
    const std::string& error() const { return error_; }

    // A path that opens the file anew, from its start.
    const std::string& path() const { return path_; }

    // Copies standard input to the file; false with error set on failure.
    bool CopyFromStandardInput();
    // Copies the file from its start to standard output; false with error
    // set on failure.
    bool CopyToStandardOutput();

private:
    int fd_ = -1;
    std::string path_;
    bool named_ = false;  // path_ is a name in the temporary directory
    std::string error_;
};

}  // namespace destination

#endif
