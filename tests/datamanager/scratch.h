// Files for the data manager's tests: a directory of the test's own and
// whole-file reads and writes.
#ifndef ZTDATAMANAGER_TESTS_SCRATCH_H
#define ZTDATAMANAGER_TESTS_SCRATCH_H

#include <string>
#include <vector>

// A new empty directory under the system's temporary directory, removed
// with all it holds when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    // The native path of an entry of the directory.
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The names in a directory, sorted.
std::vector<std::string> EntryNames(const std::string& directory);

#endif
