// Shared set-up of the tests that run the shipped library with the real
// data manager: a scratch directory, and conversions with the attribute
// trace sent to /dev/null or to a pipe that nobody reads.
#ifndef XMLTOZTPJ_TESTS_RELIABILITY_HOST_FIXTURE_H
#define XMLTOZTPJ_TESTS_RELIABILITY_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <csignal>
#include <string>

#include "scratch.h"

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

// Makes standard output a pipe whose reader has gone, and has SIGPIPE
// ignored, as a host that handles a closed output does, while it lives.
class StdoutToClosedPipe {
public:
    StdoutToClosedPipe();
    ~StdoutToClosedPipe();
    StdoutToClosedPipe(const StdoutToClosedPipe&) = delete;
    StdoutToClosedPipe& operator=(const StdoutToClosedPipe&) = delete;

private:
    int saved_;
    void (*handler_)(int);
};

// ConvertXmlToZtpj on copies of the paths.
int Convert(const std::string& script, const std::string& project);

// Convert with standard output sent to /dev/null.
int ConvertQuietly(const std::string& script, const std::string& project);

// A script whose main track, of video scenes, has at least trackBytes of
// content, and an effect track with a clip.
std::string ScriptWithABigTrack(std::size_t trackBytes);

class HostTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
};

#endif
