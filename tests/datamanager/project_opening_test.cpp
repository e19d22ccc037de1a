// Opening a project file: what is not a regular file is refused at once,
// without blocking, and a file is read up to the size it has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "scratch.h"
#include "ztdatamanager/project_file.h"

namespace {

using ::testing::StartsWith;
using ztdatamanager::LoadResult;

// LoadProjectFile on its own thread; a load that has not returned after 10
// seconds has blocked, and the test program ends there (a blocked thread
// cannot be stopped).
LoadResult LoadWithinTenSeconds(const std::string& path) {
    std::packaged_task<LoadResult()> load([path] { return ztdatamanager::LoadProjectFile(path); });
    std::future<LoadResult> loaded = load.get_future();
    std::thread(std::move(load)).detach();
    if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "LoadProjectFile(\"" << path << "\") has not returned after 10 seconds";
        std::abort();
    }
    return loaded.get();
}

TEST(ProjectOpeningTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    ScratchDirectory scratch;
    const std::string fifo = scratch / "fifo.ztpj";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string socketPath = scratch / "socket.ztpj";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(0, bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const std::string link = scratch / "zero.ztpj";
    ASSERT_EQ(0, symlink("/dev/zero", link.c_str()));
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {fifo, "a FIFO (a named pipe)"},
        {"/dev/zero", "a device"},
        {link, "a device"},
        {scratch.path(), "a directory"},
    };
    for (const auto& file : cases) {
        const LoadResult loaded = LoadWithinTenSeconds(file.path);
        EXPECT_FALSE(loaded.ok()) << file.path;
        EXPECT_EQ(file.path + ": cannot read it: it is " + file.kind + ", not a project file",
                  loaded.error);
    }
    // Opening a socket fails in the system; the refusal says so.
    EXPECT_THAT(LoadWithinTenSeconds(socketPath).error,
                StartsWith(socketPath + ": cannot open the file: "));
    close(listening);
}

#ifdef __linux__
// The files of /proc are regular files whose size is 0 however much they
// hold: the reader takes those 0 bytes.
TEST(ProjectOpeningTest, AFileIsReadUpToItsSize) {
    const std::string status = "/proc/self/status";
    EXPECT_EQ(status +
                  ": not a ztpj project: it is not JSON (parse error at line 1, column 1: "
                  "the document is empty)",
              LoadWithinTenSeconds(status).error);
}
#endif

}  // namespace
