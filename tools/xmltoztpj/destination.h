// Where the xmltoztpj command writes its project: the checks made before a
// conversion starts, so that a project that cannot be written fails at
// once, and a project written to standard output.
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

// An empty file of the command's own in the temporary directory, for a
// project that goes to standard output once it is written. Removed when
// the object goes, and when a signal ends the command.
class StagedProject {
public:
    StagedProject();
    ~StagedProject();
    StagedProject(const StagedProject&) = delete;
    StagedProject& operator=(const StagedProject&) = delete;

    // "" when the file could not be made; error says why.
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Copies the file to standard output; false with error set on failure.
    bool CopyToStandardOutput();

private:
    std::string path_;
    std::string error_;
};

}  // namespace destination

#endif
