// Files for tests: a directory of the test's own, and whole-file reads and
// writes. Paths use '/' between their parts, which every system accepts.
#ifndef XMLTOZTPJ_TESTS_SUPPORT_SCRATCH_H
#define XMLTOZTPJ_TESTS_SUPPORT_SCRATCH_H

#include <string>
#include <vector>

// A new empty directory under the system's temporary directory, removed
// with all it holds when the object goes, even where a test took away its
// write permission.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The directory, without a final separator.
    const std::string& path() const { return path_; }
    // The path of an entry of the directory; name may hold '/'.
    std::string operator/(const std::string& name) const;
    // Writes content to the entry name, making the directories it is in,
    // and returns the entry's path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The names in a directory, sorted.
std::vector<std::string> EntryNames(const std::string& directory);

#endif
