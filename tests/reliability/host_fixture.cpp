#include "host_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "xmltoztpj/xmltoztpj.h"

void HostTest::SetUp() {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/xmltoztpj-host-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch = pattern + "/";
}

void HostTest::TearDown() { std::filesystem::remove_all(scratch); }

std::string HostTest::WriteFile(const std::string& name, const std::string& content) const {
    const std::string path = scratch + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string HostTest::ReadFile(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::set<std::string> HostTest::Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        names.insert(entry.path().filename().string());
    return names;
}

StdoutToNull::StdoutToNull() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
}

StdoutToNull::~StdoutToNull() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

int Convert(const std::string& script, const std::string& project) {
    std::string scriptPath = script;
    std::string projectPath = project;
    return ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
}

int HostTest::ConvertQuietly(const std::string& script, const std::string& project) {
    const StdoutToNull quiet;
    return Convert(script, project);
}
