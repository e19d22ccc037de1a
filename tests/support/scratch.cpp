/*
 * Makes and clears away a randomly named temporary directory, and reads and writes whole files in
 * binary mode, so that line ends are not translated. A directory that cannot be made or a file
 * that cannot be opened is reported by an exception.
 */
#include "scratch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("xmltoztpj-test-" + std::to_string(random()));
        // The result is false when the directory already exists, so a name in use leads to another
        // try rather than a shared directory.
        if (fs::create_directory(candidate)) path_ = candidate.generic_string();
    }
    if (path_.empty()) throw std::runtime_error("cannot make a scratch directory");
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Rights are restored from the top down: a directory must be readable before its entries can
    // be listed, and the iterator enters a subdirectory only after the loop body has dealt with
    // it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::operator/(const std::string& name) const {
    return path_ + "/" + name;
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& content) const {
    const std::string path = *this / name;
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, content);
    return path;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Written bytes may wait in the stream's buffer, so a full disk may show only at the flush.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> EntryNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}
