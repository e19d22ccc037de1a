// Files that are not files on a disk where the converter reads a script or
// a template's settings (the null device, a directory, a named pipe), and a
// script nested deeper than the converting thread's stack holds: each is
// refused at once, never read, waited for or overflowed.
#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "converter_fixture.h"
#include "driver/script_scan.h"
#include "recording_datamanager.h"
#include "script_makers.h"
#include "settings/ini_reader.h"

namespace {

constexpr auto kHangGuard = std::chrono::seconds(10);  // far more than a refusal takes
constexpr ULONG_PTR kSmallStack = 128 * 1024;

// Runs body and waits for it within kHangGuard; a body still waiting then
// would wait for ever, and the process ends there.
void WithinHangGuard(const std::function<void()>& body) {
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(kHangGuard) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting after " << kHangGuard.count() << " s";
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

// A named pipe of this process's, with a server end that writes nothing.
class NamedPipe {
public:
    NamedPipe()
        : name_("\\\\.\\pipe\\xmltoztpj-test-" + std::to_string(GetCurrentProcessId())),
          server_(CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0,
                                   nullptr)) {}
    ~NamedPipe() { CloseHandle(server_); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool Made() const { return server_ != INVALID_HANDLE_VALUE; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    HANDLE server_;
};

class WindowsSpecialFiles : public ConverterTest {
protected:
    void ExpectNotLoaded(const std::string& path) {
        recording::Reset();
        EXPECT_EQ(ConvertFile(path, scratch + "project.ztpj"), -1) << path;
        EXPECT_EQ(trace, "Failed to load file\"" + path + "\"\n") << path;
    }
};

TEST_F(WindowsSpecialFiles, SettingsFileOffTheDiskIsNotRead) {
    NamedPipe pipe;
    ASSERT_TRUE(pipe.Made());
    for (const std::string& path : {std::string("NUL"), scratchDirectory.path(), pipe.Name()}) {
        WithinHangGuard([&] {
            char value[16] = "untouched";
            EXPECT_FALSE(
                xmltoztpj::ReadIniValue(path.c_str(), "SWFINOF", "nNumImages", value, sizeof value))
                << path;
            EXPECT_STREQ(value, "untouched") << path;
        });
    }
}

TEST_F(WindowsSpecialFiles, ScriptOffTheDiskIsNotLoaded) {
    NamedPipe pipe;
    ASSERT_TRUE(pipe.Made());
    for (const std::string& path : {std::string("NUL"), scratchDirectory.path(), pipe.Name()})
        WithinHangGuard([&] { ExpectNotLoaded(path); });
}

// Runs body with kSmallStack bytes of the thread's stack left below it.
// Wine gives a new thread at least 1 MiB, whatever it is asked for: the
// rest of the stack is taken first.
void WithSmallStackLeft(const std::function<void()>& body) {
    ULONG_PTR lowest = 0;
    ULONG_PTR highest = 0;
    GetCurrentThreadStackLimits(&lowest, &highest);
    const char here = 0;
    const ULONG_PTR left = reinterpret_cast<ULONG_PTR>(&here) - lowest;
    ASSERT_GT(left, 2 * kSmallStack);
    volatile char* taken = static_cast<volatile char*>(_alloca(left - kSmallStack));
    taken[0] = 1;
    body();
    EXPECT_EQ(taken[0], 1);
}

TEST_F(WindowsSpecialFiles, ScriptTooDeepForTheThreadsStackIsRefused) {
    WithSmallStackLeft([&] {
        ExpectNotLoaded(WriteFile("deep.xml", NestedScript(xmltoztpj::kMaxScriptDepth)));
        recording::Reset();
        EXPECT_EQ(Convert(NestedScript(4)), 0);
    });
}

}  // namespace
