// Files that are not regular files where the converter reads a script or a
// template's settings, and scripts nested deeper than the converting
// thread's stack holds. Reading a FIFO waits for a writer for ever, reading
// /dev/zero never ends, a directory reads as nothing; each must get its
// answer at once: a script that cannot be loaded, a settings file read as a
// missing one; a settings file that is there but cannot be opened now is
// not taken for a missing one. A script too deep for the stack it is converted on is
// refused as one deeper than the depth limit is, never a crash.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "converter_fixture.h"
#include "driver/script_parse.h"
#include "driver/script_scan.h"
#include "driver/script_stack.h"
#include "recording_datamanager.h"
#include "settings/ini_reader.h"
#include "script_makers.h"
#include "tinyxml_tree.h"

namespace {

namespace fs = std::filesystem;

// Far more than any of the refusals takes; a run that has not ended by then
// waits for ever.
constexpr auto kHangGuard = std::chrono::seconds(10);
constexpr std::size_t kSmallStack = 128 * 1024;  // musl's default for a new thread

// Runs body in a child process and gives its exit status; nullopt when the
// child did not exit by itself within kHangGuard (it is killed then).
std::optional<int> ExitStatusInChild(const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(body() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

// Runs body on a new thread with a stack of stackSize bytes and waits for it.
void OnThreadWithStack(std::size_t stackSize, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
    std::function<void()> run = body;
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* task) -> void* {
                      (*static_cast<std::function<void()>*>(task))();
                      return nullptr;
                  },
                  &run),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

const std::vector<std::string> kColourOnly{"SS_Project_SetBackColorInfo(1, {1, 0, 0, \"\"}) = 0"};

class SpecialFilesTest : public ConverterTest {
protected:
    // A FIFO, a link to /dev/zero and a directory at scratch/name.kind.
    std::vector<std::string> MakeSpecialFiles(const std::string& name) {
        const std::string fifo = scratch + name + ".fifo";
        const std::string zero = scratch + name + ".zero";
        const std::string folder = scratch + name + ".folder";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", zero);
        fs::create_directory(folder);
        return {fifo, zero, folder};
    }

    // Whether the last conversion, of the script at path, had the outcome of
    // a script that cannot be loaded.
    bool WasNotLoaded(const std::string& path, int result) const {
        return result == -1 && trace == "Failed to load file\"" + path + "\"\n" &&
               Calls() ==
                   std::vector<std::string>{"SS_CreateNewProject() = 1", "SS_CloseProject(1) = 0"};
    }

    bool NotLoaded(const std::string& path) {
        recording::Reset();
        return WasNotLoaded(path, ConvertFile(path, scratch + "project.ztpj"));
    }

    bool ConvertsToColourOnly(const std::string& script) {
        recording::Reset();
        return Convert(script) == 0 && HandlerCalls() == kColourOnly;
    }
};

TEST_F(SpecialFilesTest, ScriptThatIsNoRegularFileIsRefusedAtOnce) {
    for (const std::string& path : MakeSpecialFiles("script"))
        EXPECT_EQ(ExitStatusInChild([&] { return NotLoaded(path); }), 0) << path;
}

// A photo scene with one template and one image: with a settings file that
// gives no capacity, the image goes to a default clip of its own.
TEST_F(SpecialFilesTest, SettingsFileThatIsNoRegularFileIsReadAsAMissingOne) {
    HostInScratch();
    const std::string script = Script(
        "<MainTrack><PhotoScene><SwfAction FileName=\"t\\solo.swf\"/>"
        "<image name=\"a.jpg\"/></PhotoScene></MainTrack>");
    ASSERT_EQ(Convert(script), 0);
    const std::vector<std::string> missing = HandlerCalls();
    WriteFile("t/solo.ini", "[SWFINOF]\nnNumImages=1\n");
    recording::Reset();
    ASSERT_EQ(Convert(script), 0);
    ASSERT_NE(HandlerCalls(), missing) << "the settings file is read";

    fs::remove(scratch + "t/solo.ini");
    for (const std::string& special : MakeSpecialFiles("settings")) {
        fs::rename(special, scratch + "t/solo.ini");
        EXPECT_EQ(ExitStatusInChild([&] {
                      recording::Reset();
                      return Convert(script) == 0 && HandlerCalls() == missing;
                  }),
                  0)
            << special;
        fs::remove(scratch + "t/solo.ini");
    }
}

// A settings file that is there but cannot be opened now is not a missing
// file: its value is unknown, and the reader says so rather than that the
// file gives none.
TEST_F(SpecialFilesTest, SettingsFileThatCannotBeOpenedForWantOfDescriptorsIsNotAMissingOne) {
    const std::string path = WriteFile("t.ini", "[SWFINOF]\nnNumImages=4\n");
    char value[255] = "untouched";
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int highest = dup(0);  // the lowest free descriptor: none above it is open
    ASSERT_GE(highest, 0);
    close(highest);
    const rlimit none{static_cast<rlim_t>(highest), saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    std::exception_ptr thrown;
    try {
        xmltoztpj::ReadIniValue(path.c_str(), "SWFINOF", "nNumImages", value, sizeof value);
    } catch (...) {
        thrown = std::current_exception();
    }
    // Looked at with descriptors again: the sanitizers need one to look.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(thrown);
    std::string error;
    try {
        std::rethrow_exception(thrown);
    } catch (const xmltoztpj::SettingsUnreadable& unreadable) {
        error = unreadable.what();
    } catch (...) {
    }
    EXPECT_EQ(error, "the settings file \"" + path + "\" cannot be read: " + std::strerror(EMFILE));
    EXPECT_STREQ(value, "untouched");
    // With descriptors again, the same file reads.
    EXPECT_TRUE(
        xmltoztpj::ReadIniValue(path.c_str(), "SWFINOF", "nNumImages", value, sizeof value));
    EXPECT_STREQ(value, "4");
}

// Another process swaps the script for a FIFO now and then: a conversion
// finds the script or finds no regular file, and waits for nothing.
TEST_F(SpecialFilesTest, ScriptSwappedForAFifoWhileConvertingNeverHangs) {
    const std::string regular = WriteFile("regular.xml", NestedScript(2));
    const std::string fifo = MakeSpecialFiles("swapped")[0];
    const std::string link = scratch + "script.xml";
    const std::string next = scratch + "next.xml";
    fs::create_symlink(regular, link);
    EXPECT_EQ(ExitStatusInChild([&] {
                  std::atomic<bool> done{false};
                  std::thread flipper([&] {
                      for (bool toFifo = true; !done; toFifo = !toFifo) {
                          fs::create_symlink(toFifo ? fifo : regular, next);
                          fs::rename(next, link);  // the link changes in one step
                      }
                  });
                  bool outcomes = true;
                  for (int run = 0; run < 1500 && outcomes; ++run) {
                      recording::Reset();
                      const int result = ConvertFile(link, scratch + "project.ztpj");
                      outcomes =
                          result == 0 ? HandlerCalls() == kColourOnly : WasNotLoaded(link, result);
                  }
                  done = true;
                  flipper.join();
                  return outcomes;
              }),
              0);
}

TEST_F(SpecialFilesTest, ScriptTooDeepForTheThreadsStackIsRefused) {
    int allowed = 0;
    OnThreadWithStack(kSmallStack, [&] { allowed = xmltoztpj::ScriptDepthAllowed(); });
    ASSERT_LT(allowed, xmltoztpj::kMaxScriptDepth);
    ASSERT_GT(allowed, 100) << "scripts nest 4 levels; a small stack still converts them";
    // The depth is taken further down, where the script is loaded, by as
    // much less as the frames between take (more with sanitizers).
    OnThreadWithStack(kSmallStack, [&] {
        EXPECT_TRUE(NotLoaded(WriteFile("limit.xml", NestedScript(xmltoztpj::kMaxScriptDepth))));
        EXPECT_TRUE(NotLoaded(WriteFile("beyond.xml", NestedScript(allowed + 1))));
        EXPECT_TRUE(ConvertsToColourOnly(NestedScript(allowed / 2)));
        EXPECT_TRUE(ConvertsToColourOnly(NestedScript(4)));
    });
}

#ifdef __GLIBC__
// Threads that parse a big script's pieces get the system's default stack,
// which may be too small for the script's depth while the caller's is not:
// such a helper leaves its share to the others.
TEST(SpecialFilesPieces, HelpersWithSmallStacksLeaveDeepPiecesToTheCaller) {
    pthread_attr_t defaults;
    ASSERT_EQ(pthread_getattr_default_np(&defaults), 0);
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, kSmallStack);
    ASSERT_EQ(pthread_setattr_default_np(&small), 0);
    const int depth = 900;
    const std::string chain = NestedElements(depth - 3, "x");
    std::string text = "<r><t>";
    for (int i = 0; i < 8; ++i) text += chain;
    text += "</t></r>";
    const auto parses = tinyxml_tree::ParseBothWays(text.c_str(), xmltoztpj::PieceParsing{1, 1, 4});
    pthread_setattr_default_np(&defaults);
    pthread_attr_destroy(&small);
    pthread_attr_destroy(&defaults);
    EXPECT_TRUE(parses.cut);
    EXPECT_EQ(parses.inPieces, parses.whole);
}
#endif

}  // namespace
