// What a save does with each kind of thing at its destination: a regular
// file is replaced (keeping its mode and owner), a symbolic link is followed
// and stays, what is not a regular file is refused and stays as it was; and
// a failed save's message gives its real cause. Nothing but the destination
// is ever left in the directory.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "scratch.h"
#include "ztdatamanager/project_file.h"
#include "ztdatamanager/ztdatamanager.h"

namespace {

namespace fs = std::filesystem;

// What a destination holds before a save. It differs from text_, so a check can tell a file left
// alone from one that was replaced.
constexpr char kOld[] = "the old contents\n";
constexpr uid_t kNobody = 65534;

// Uses lstat, so a link is reported as itself and not as what it points to. If the call fails, the
// failure is recorded and an all-zero status comes back.
struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(0, lstat(path.c_str(), &status)) << path;
    return status;
}

// Runs body in a child process and returns what it wrote to its pipe.
std::string InChild(const std::function<std::string()>& body) {
    int ends[2];
    if (pipe(ends) != 0) return "pipe failed";
    // The fork confines what body does to its process: dropped ids, a lowered descriptor limit and
    // a private mount all end with the child. Changes to files, such as a chmod, stay. The child
    // has a copy of the fixture, so the open project can be saved there.
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string answer = body();
        const ssize_t written = write(ends[1], answer.data(), answer.size());
        // The child must not return into the test, or it would run the fixture's teardown and the
        // remaining tests a second time. A check that fails in the child is not counted by the
        // parent, so body reports through its string.
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // While the parent holds a write end, read never reports the end of the data, and the loop
    // below would wait for ever.
    close(ends[1]);
    std::string answer;
    char buffer[4096];
    // Reads until the child's end closes, since an answer can arrive in pieces or exceed the
    // buffer. This comes before waitpid because a child with more to write than the pipe holds
    // would not exit until someone reads.
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    // The exit status is not looked at: a child that dies early shows as an empty or cut answer,
    // which fails the caller's comparison.
    waitpid(child, nullptr, 0);
    return answer;
}

// Starts a child's answer when the setup failed rather than the save, so that the caller skips the
// case instead of failing it.
constexpr char kCannotArrange[] = "cannot arrange: ";

// Gives each test an open project, the text a save of it writes, and an empty directory to save
// into. The expected text comes from a save too, so these tests compare saves with one another and
// do not check the format.
class SaveDestinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        project_ = SS_CreateNewProject();
        ASSERT_NE(0u, project_);
        const TrackIndex effect = SS_EffectTrack_GetTrackIndex(project_);
        // The 200 clips with their own paths make the text longer than the 16 KiB disk in
        // AFailedSaveGivesItsRealCause. Clip 3, for one, is made with 3 and 3.5 and inserted with
        // 6.0.
        for (int i = 0; i < 200; ++i) {
            const std::string path = "Z:\\effects\\clip" + std::to_string(i) + ".avi";
            const ClipHandle clip = SS_VideoClip_New(path.c_str(), i, i + 0.5, 0, 0);
            ASSERT_EQ(0, SS_Track_InsertClipItem(project_, effect, i, clip, i * 2.0));
        }
        // The reference goes to a scratch directory of its own, so the listings of directory_ show
        // only what a test and its saves put there.
        ASSERT_EQ(0, SS_SaveProject(project_, (reference_ / "project.ztpj").c_str()));
        text_ = ReadBytes(reference_ / "project.ztpj");
        fs::create_directory(directory_);
    }

    // GoogleTest calls this even when an assertion in SetUp failed, so project_ may still be 0
    // here.
    void TearDown() override { SS_CloseProject(project_); }

    // The cause of a false result is in LastSaveFailure until the next save, so read it before
    // saving again.
    bool Save(const std::string& path) const { return SS_SaveProject(project_, path.c_str()) == 0; }

    std::string In(const std::string& name) const { return directory_ + "/" + name; }

    ScratchDirectory scratch_;
    ScratchDirectory reference_;
    // Built from scratch_, which must therefore stay declared before it.
    const std::string directory_ = scratch_ / "projects";
    ProjectHandle project_ = 0;
    std::string text_;  // what a save of the project writes
};

TEST_F(SaveDestinationTest, EachKindOfDestination) {
    // 245 + 5 = 250 bytes, just under the 255 that Linux file systems commonly allow. A temporary
    // name made by adding a suffix such as ".1.0.tmp" would already be too long.
    const std::string longName = std::string(245, 'n') + ".ztpj";
    std::vector<std::string> staleNames;
    // Makes names like "p.ztpj.4711.0.tmp" with this process's own id, so a save that forms its
    // temporary names this way finds the first 100 taken.
    for (int i = 0; i < 100; ++i)
        staleNames.push_back("p.ztpj." + std::to_string(getpid()) + "." + std::to_string(i) +
                             ".tmp");
    std::vector<std::string> staleAndSaved = staleNames;
    staleAndSaved.push_back("p.ztpj");
    // The listing is compared position by position, and in text order counter 10 comes before
    // counter 2.
    std::sort(staleAndSaved.begin(), staleAndSaved.end());
    struct Case {
        const char* what;
        // Makes what the destination is; false when it cannot be made here.
        std::function<bool()> arrange;
        std::string saveTo;
        bool saved;
        // Only a part of the message, looked for anywhere in it; empty when the save works.
        std::string cause;  // in the message of a refused save
        // Runs after the save, whether it worked or was refused.
        std::function<void()> check;
        // The exact listing, in sorted order; a temporary file left behind makes it differ.
        std::vector<std::string> left;  // the directory's entries afterwards
    };
    // The functions capture by reference and run in the loop below, one case at a time, while
    // saveTo is worked out here.
    const Case cases[] = {
        {"a regular file",
         [&] { return WriteBytes(In("p.ztpj"), kOld), true; },
         In("p.ztpj"),
         true,
         "",
         [&] { EXPECT_EQ(text_, ReadBytes(In("p.ztpj"))); },
         {"p.ztpj"}},
        {"no file",
         [] { return true; },
         In("p.ztpj"),
         true,
         "",
         [&] { EXPECT_EQ(text_, ReadBytes(In("p.ztpj"))); },
         {"p.ztpj"}},
        {"a file of mode 600",
         [&] { return WriteBytes(In("p.ztpj"), kOld), chmod(In("p.ztpj").c_str(), 0600) == 0; },
         In("p.ztpj"),
         true,
         "",
         [&] {
             // The mask drops the file type and keeps the permission, set-id and sticky bits.
             EXPECT_EQ(0600u, StatusOf(In("p.ztpj")).st_mode & 07777);
             EXPECT_EQ(text_, ReadBytes(In("p.ztpj")));
         },
         {"p.ztpj"}},
        {"a file of mode 640 of another owner (as root)",
         [&] {
             WriteBytes(In("p.ztpj"), kOld);
             // Giving a file to another owner takes root; for anyone else this is false and the
             // case is skipped.
             return geteuid() == 0 && chown(In("p.ztpj").c_str(), kNobody, kNobody) == 0 &&
                    chmod(In("p.ztpj").c_str(), 0640) == 0;
         },
         In("p.ztpj"),
         true,
         "",
         [&] {
             const struct stat status = StatusOf(In("p.ztpj"));
             EXPECT_EQ(kNobody, status.st_uid);
             EXPECT_EQ(kNobody, status.st_gid);
             EXPECT_EQ(0640u, status.st_mode & 07777);
         },
         {"p.ztpj"}},
        {"a symbolic link",
         [&] {
             WriteBytes(In("real.ztpj"), kOld);
             // The target is relative to the link's own directory, not to the directory the test
             // runs in.
             return symlink("real.ztpj", In("link.ztpj").c_str()) == 0;
         },
         In("link.ztpj"),
         true,
         "",
         [&] {
             EXPECT_EQ("real.ztpj", fs::read_symlink(In("link.ztpj")).string());
             EXPECT_EQ(text_, ReadBytes(In("real.ztpj")));
         },
         {"link.ztpj", "real.ztpj"}},
        {"a link to a link in another directory, both relative",
         [&] {
             fs::create_directory(In("sub"));
             WriteBytes(In("sub/real.ztpj"), kOld);
             // Each link is resolved from where it lies: outer.ztpj leads to sub/inner.ztpj, whose
             // "real.ztpj" means sub/real.ztpj. Resolved from directory_, the second step would
             // create a wrong file there, which the listing would show.
             return symlink("sub/inner.ztpj", In("outer.ztpj").c_str()) == 0 &&
                    symlink("real.ztpj", In("sub/inner.ztpj").c_str()) == 0;
         },
         In("outer.ztpj"),
         true,
         "",
         [&] {
             EXPECT_TRUE(fs::is_symlink(In("outer.ztpj")));
             EXPECT_TRUE(fs::is_symlink(In("sub/inner.ztpj")));
             EXPECT_EQ(text_, ReadBytes(In("sub/real.ztpj")));
             // The loop lists only directory_ itself, so a temporary file left beside the real one
             // has to be looked for here.
             EXPECT_EQ((std::vector<std::string>{"inner.ztpj", "real.ztpj"}),
                       EntryNames(In("sub")));
         },
         {"outer.ztpj", "sub"}},
        {"a dangling link",
         [&] { return symlink("made.ztpj", In("link.ztpj").c_str()) == 0; },
         In("link.ztpj"),
         true,
         "",
         [&] {
             // The save creates the missing target and leaves the link a link.
             EXPECT_TRUE(fs::is_symlink(In("link.ztpj")));
             EXPECT_EQ(text_, ReadBytes(In("made.ztpj")));
         },
         {"link.ztpj", "made.ztpj"}},
        {"a link into a missing directory",
         [&] { return symlink("missing/made.ztpj", In("link.ztpj").c_str()) == 0; },
         In("link.ztpj"),
         false,
         "No such file or directory",
         [] {},
         {"link.ztpj"}},
        {"a link that points at itself",
         [&] { return symlink("loop.ztpj", In("loop.ztpj").c_str()) == 0; },
         In("loop.ztpj"),
         false,
         "Too many levels of symbolic links",
         [] {},
         {"loop.ztpj"}},
        {"a FIFO",
         [&] { return mkfifo(In("p.ztpj").c_str(), 0644) == 0; },
         In("p.ztpj"),
         false,
         "is a FIFO, not a regular file",
         [&] { EXPECT_TRUE(S_ISFIFO(StatusOf(In("p.ztpj")).st_mode)); },
         {"p.ztpj"}},
        {"a device node (as root)",
         [&] { return mknod(In("p.ztpj").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         In("p.ztpj"),
         false,
         "is a character device, not a regular file",
         [&] { EXPECT_TRUE(S_ISCHR(StatusOf(In("p.ztpj")).st_mode)); },
         {"p.ztpj"}},
        {"a socket",
         [&] {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The path and its closing zero must fit the small fixed array that strcpy fills,
             // hence >= and the one-letter name.
             if (In("s").size() >= sizeof address.sun_path) return false;
             std::strcpy(address.sun_path, In("s").c_str());
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             // Closing the descriptor leaves the socket's entry in the directory, and that entry
             // is the destination.
             close(fd);
             return bound;
         },
         In("s"),
         false,
         "is a socket, not a regular file",
         [&] { EXPECT_TRUE(S_ISSOCK(StatusOf(In("s")).st_mode)); },
         {"s"}},
        {"a directory",
         [&] {
             // The file inside shows that a refused save has not emptied or replaced the
             // directory.
             return fs::create_directory(In("p.ztpj")), WriteBytes(In("p.ztpj/kept"), kOld), true;
         },
         In("p.ztpj"),
         false,
         "is a directory, not a regular file",
         [&] { EXPECT_EQ(kOld, ReadBytes(In("p.ztpj/kept"))); },
         {"p.ztpj"}},
        {"a link to a directory",
         [&] { return fs::create_directory(In("d")), symlink("d", In("p.ztpj").c_str()) == 0; },
         In("p.ztpj"),
         false,
         "is a directory, not a regular file",
         [&] { EXPECT_TRUE(fs::is_empty(In("d"))); },
         {"d", "p.ztpj"}},
        {"a 250-byte name",
         [] { return true; },
         In(longName),
         true,
         "",
         [&] { EXPECT_EQ(text_, ReadBytes(In(longName))); },
         {longName}},
        {"100 stale temporary files of a process with this one's id",
         [&] {
             for (const std::string& name : staleNames) WriteBytes(In(name), "stale");
             return true;
         },
         In("p.ztpj"), true, "", [&] { EXPECT_EQ(text_, ReadBytes(In("p.ztpj"))); }, staleAndSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty directory, so that no entry of the case before counts in
        // its listing.
        fs::remove_all(directory_);
        fs::create_directory(directory_);
        if (!c.arrange()) {
            // GTEST_SKIP would leave the whole test, so a case that cannot be made is only
            // reported and the loop goes on.
            std::cout << "[  SKIPPED ] " << c.what << ": cannot be made here\n";
            continue;
        }
        EXPECT_EQ(c.saved, Save(c.saveTo));
        const std::string failure = ztdatamanager::LastSaveFailure();
        if (c.saved) {
            EXPECT_EQ("", failure);
        } else {
            // With position 0, rfind matches only at the start, so this is a prefix test. The
            // message names the path as the caller gave it, even where that is a link.
            EXPECT_EQ(0u, failure.rfind("cannot save \"" + c.saveTo + "\": ", 0)) << failure;
            EXPECT_NE(std::string::npos, failure.find(c.cause)) << failure;
        }
        c.check();
        EXPECT_EQ(c.left, EntryNames(directory_));
    }
}

// A replace gives the destination's name a new file: the other names of
// the old one keep the old contents.
TEST_F(SaveDestinationTest, HardLinksOfTheOldFileKeepItsContents) {
    WriteBytes(In("p.ztpj"), kOld);
    fs::create_hard_link(In("p.ztpj"), In("other name.ztpj"));
    ASSERT_TRUE(Save(In("p.ztpj")));
    EXPECT_EQ(text_, ReadBytes(In("p.ztpj")));
    EXPECT_EQ(kOld, ReadBytes(In("other name.ztpj")));
    // One link means the name now belongs to a new file; writing into the old one would have kept
    // the count at 2 and changed both names.
    EXPECT_EQ(1u, StatusOf(In("p.ztpj")).st_nlink);
}

// Mounts a small file system at directory in a mount namespace of the
// calling process's own, so that nothing outside it sees the mount.
bool MountPrivately(const std::string& directory, unsigned long flags, const char* options) {
    // The order matters: first a namespace of its own, then private propagation, without which the
    // tmpfs could spread to the parent namespace, and only then the mount. Without the needed
    // privilege the first step fails and the case is skipped.
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", directory.c_str(), "tmpfs", flags, options) == 0;
}

// Lowers the limit of open descriptors to those open now.
bool NoMoreDescriptors() {
    int lowestFree = 0;
    while (fcntl(lowestFree, F_GETFD) != -1) ++lowestFree;
    // The limit is one more than the highest number a new descriptor may have. With 0 to 5 open,
    // lowestFree is 6, and the next open would need 6 and fails. Descriptors already open go on
    // working, so InChild's pipe still carries the answer.
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

bool BecomeNobody() {
    // Root is not held back by permission bits, so it has to step down for a 0555 directory to
    // refuse it. The user id goes last, because after that the process may no longer change its
    // groups.
    return geteuid() != 0 ||
           (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

TEST_F(SaveDestinationTest, AFailedSaveGivesItsRealCause) {
    WriteBytes(In("p.ztpj"), kOld);
    const struct {
        const char* what;
        std::function<bool()> arrange;  // in the child that saves
        std::string saveTo;
        std::string cause;
    } cases[] = {
        {"a directory without write permission",
         [&] { return chmod(directory_.c_str(), 0555) == 0 && BecomeNobody(); }, In("p.ztpj"),
         "cannot create a file in \"" + directory_ +
             "/\": Permission denied; choose another place, or change the directory's "
             "permissions"},
        {"too many open files", NoMoreDescriptors, In("p.ztpj"),
         "cannot create a file in \"" + directory_ + "/\": Too many open files"},
        {"a full disk", [&] { return MountPrivately(directory_, 0, "size=16k"); }, In("p.ztpj"),
         "cannot write the new file: No space left on device"},
        {"a read-only file system",
         [&] { return MountPrivately(directory_, MS_RDONLY, "size=16k"); }, In("p.ztpj"),
         "Read-only file system"},
        {"a name too long", [] { return true; }, In(std::string(300, 'n')), "File name too long"},
    };
    // 16 << 10 is 16384 bytes, the size=16k of the mount; a shorter text could fit, and the save
    // would work.
    ASSERT_GT(text_.size(), 16u << 10) << "the project must not fit the small disk";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string failure = InChild([&]() -> std::string {
            // The reason is read from errno straight away, before another call can change it.
            if (!c.arrange()) return kCannotArrange + std::string(std::strerror(errno));
            if (Save(c.saveTo)) return "saved";
            return ztdatamanager::LastSaveFailure();
        });
        if (failure.rfind(kCannotArrange, 0) == 0) {
            std::cout << "[  SKIPPED ] " << c.what << ": " << failure << "\n";
            continue;
        }
        EXPECT_EQ(0u, failure.rfind("cannot save \"" + c.saveTo + "\": ", 0)) << failure;
        EXPECT_NE(std::string::npos, failure.find(c.cause)) << failure;
        // Read by the parent, which does not see the child's mount: in the tmpfs cases this is the
        // file beneath it.
        EXPECT_EQ(kOld, ReadBytes(In("p.ztpj")));
        EXPECT_EQ(std::vector<std::string>{"p.ztpj"}, EntryNames(directory_));
    }
}

// A directory the saver may not write in is told with what to do, by the
// look before a save as by the save itself.
TEST_F(SaveDestinationTest, ADirectoryWithoutWritePermissionIsToldWithWhatToDo) {
    const std::string path = In("p.ztpj");
    const std::string told = InChild([&]() -> std::string {
        if (chmod(directory_.c_str(), 0555) != 0 || !BecomeNobody())
            return kCannotArrange + std::string(std::strerror(errno));
        const std::string before = ztdatamanager::SaveProblem(path);
        // Both answers come from one child under the same user id, joined by a line break, so one
        // comparison checks that the two texts are equal.
        return before + "\n" + (Save(path) ? "saved" : ztdatamanager::LastSaveFailure());
    });
    if (told.rfind(kCannotArrange, 0) == 0) GTEST_SKIP() << told;
    const std::string expected = "cannot save \"" + path + "\": cannot create a file in \"" +
                                 directory_ +
                                 "/\": Permission denied; choose another place, or change the "
                                 "directory's permissions";
    EXPECT_EQ(told, expected + "\n" + expected);
    // Nothing was in the directory before, so an empty listing shows that neither the look ahead
    // nor the save left a file.
    EXPECT_EQ(EntryNames(directory_), std::vector<std::string>{});
}

TEST_F(SaveDestinationTest, TheLastFailureIsForgottenByASaveThatWorks) {
    // Neither this refusal nor the next gets as far as a destination, so their messages lack the
    // "cannot save" start.
    EXPECT_NE(0, SS_SaveProject(project_ + 1000, In("p.ztpj").c_str()));
    EXPECT_EQ("no open project has handle " + std::to_string(project_ + 1000),
              ztdatamanager::LastSaveFailure());
    EXPECT_NE(0, SS_SaveProject(project_, nullptr));
    EXPECT_EQ("no file name given", ztdatamanager::LastSaveFailure());
    EXPECT_TRUE(Save(In("p.ztpj")));
    EXPECT_EQ("", ztdatamanager::LastSaveFailure());
}

// Saves sent to a descriptor: the bytes of a save to a file, from where the
// descriptor stands, its path left alone; a write that fails fails the save
// with the cause; -1 sends saves to their paths again.
TEST_F(SaveDestinationTest, SavesSentToADescriptor) {
    const std::string staged = In("staged");
    const int fd = open(staged.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Moves the descriptor's position to 4. A save that went back to the start would overwrite
    // "head", and the comparison below would fail.
    ASSERT_EQ(4, write(fd, "head", 4));
    // Linux refuses each write to this device with "No space left on device", which gives a
    // failing write without a full disk.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const std::string untouched = In("untouched.ztpj");

    ztdatamanager::SaveProjectsToDescriptor(fd);
    EXPECT_TRUE(Save(untouched));
    ztdatamanager::SaveProjectsToDescriptor(full);
    EXPECT_FALSE(Save(untouched));
    const std::string failure = ztdatamanager::LastSaveFailure();
    // The setting outlives a single save, so it is undone before the descriptors close; otherwise
    // later saves would still go to them.
    ztdatamanager::SaveProjectsToDescriptor(-1);

    EXPECT_EQ("head" + text_, ReadBytes(staged));
    EXPECT_EQ("cannot write the project: No space left on device", failure);
    EXPECT_FALSE(fs::exists(untouched));
    // SetUp has saved to a path before this, yet after the saves to descriptors no last saved
    // project is reported.
    EXPECT_EQ(nullptr, ztdatamanager::LastSavedProject());
    EXPECT_TRUE(Save(untouched));
    EXPECT_EQ(text_, ReadBytes(untouched));
    close(fd);
    close(full);
}

}  // namespace
