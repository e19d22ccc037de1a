// Shared set-up of the tests that run the shipped library with the real
// data manager: a scratch directory in memory (/dev/shm when there is one,
// so that the data manager's flush to the disk costs nothing), and
// conversions with the attribute trace sent to /dev/null.
#ifndef XMLTOZTPJ_TESTS_RELIABILITY_HOST_FIXTURE_H
#define XMLTOZTPJ_TESTS_RELIABILITY_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <set>
#include <string>

// Sends standard output to /dev/null while it lives.
class StdoutToNull {
public:
    StdoutToNull();
    ~StdoutToNull();
    StdoutToNull(const StdoutToNull&) = delete;
    StdoutToNull& operator=(const StdoutToNull&) = delete;

private:
    int saved_;
};

// ConvertXmlToZtpj on copies of the paths.
int Convert(const std::string& script, const std::string& project);

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string WriteFile(const std::string& name, const std::string& content) const;
    std::string ReadFile(const std::string& path) const;
    // The names of the files in the scratch directory.
    std::set<std::string> Files() const;

    // ConvertXmlToZtpj with standard output sent to /dev/null.
    static int ConvertQuietly(const std::string& script, const std::string& project);

    std::string scratch;  // with a final slash
};

#endif
