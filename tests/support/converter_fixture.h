// Shared set-up of the converter's tests: a fresh recording data manager, the
// host D:\Apps\Host\host.exe, a scratch directory for scripts and settings
// files, and standard output captured around a conversion.
#ifndef XMLTOZTPJ_TESTS_CONVERTER_FIXTURE_H
#define XMLTOZTPJ_TESTS_CONVERTER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch.h"

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes a file below the scratch directory and returns its path.
    std::string WriteFile(const std::string& name, const std::string& content);

    // The scratch directory in the converter's path form (Z:\...\), for
    // scripts whose template paths must reach real settings files.
    std::string ScratchAsConverterPath() const;

    // Makes the host executable live in the scratch directory, so that
    // relative template paths find the settings files written there.
    void HostInScratch();

    // Writes script as a file and converts it to project.ztpj in the scratch
    // directory; returns ConvertXmlToZtpj's result. trace receives standard output.
    int Convert(const std::string& script);
    int ConvertFile(const std::string& scriptPath, const std::string& projectPath);

    // The recorded calls, in order.
    std::vector<std::string> Calls() const;

    // The calls between a successful run's SS_CreateNewProject and its
    // SS_SaveProject and SS_CloseProject, which it checks.
    std::vector<std::string> HandlerCalls() const;

    const ScratchDirectory scratchDirectory;
    const std::string scratch = scratchDirectory.path() + "/";  // with a final slash
    std::string trace;
};

// Wraps body in a script's root element.
std::string Script(const std::string& body);

#endif
