// The stack left to the calling thread, as the platform layer tells it on
// Linux: within the thread's stack, less the deeper the call, the same for
// the same place however often asked, and no answer on a stack that is not
// the thread's own (one a host switched to with swapcontext).
#include <gtest/gtest.h>

#include <pthread.h>
#include <ucontext.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace {

struct Told {
    std::optional<std::size_t> first;
    std::optional<std::size_t> again;
    std::optional<std::size_t> deeper;
    std::optional<std::size_t> back;
};

// Asks at a depth of frames of 4 KiB below this call.
__attribute__((noinline)) std::optional<std::size_t> AskedBelow(int frames) {
    char frame[4096];
    asm volatile("" : : "r"(frame) : "memory");  // kept on the stack
    const std::optional<std::size_t> left =
        frames > 0 ? AskedBelow(frames - 1) : platform::StackLeft();
    asm volatile("" : : "r"(frame) : "memory");  // not a tail call
    return left;
}

Told AskedOnThisThread() {
    Told told;
    told.first = AskedBelow(0);
    told.again = AskedBelow(0);
    told.deeper = AskedBelow(32);
    told.back = AskedBelow(0);
    return told;
}

Told AskedOnAThreadOf(std::size_t stackBytes) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    Told told;
    pthread_t thread;
    const auto run = [](void* into) -> void* {
        *static_cast<Told*>(into) = AskedOnThisThread();
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attributes, run, &told), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return told;
}

// The largest stack a thread of these tests has: the C library may give a
// thread the bigger stack that an ended one left behind.
constexpr std::size_t kLargestStack = std::size_t{16} << 20;

void ExpectWithin(const Told& told, std::size_t stackBytes, const char* which) {
    ASSERT_TRUE(told.first && told.again && told.deeper && told.back) << which;
    EXPECT_LE(*told.first, kLargestStack) << which;
    EXPECT_GT(*told.first, stackBytes / 2) << which;
    EXPECT_EQ(*told.again, *told.first) << which;
    EXPECT_EQ(*told.back, *told.first) << which;
    EXPECT_LE(*told.deeper + 32 * 4096, *told.first) << which;
}

TEST(StackLeftTest, WithinTheThreadsStackAndLessDeeper) {
    for (const std::size_t bytes : {std::size_t{256} << 10, std::size_t{1} << 20, kLargestStack})
        ExpectWithin(AskedOnAThreadOf(bytes), bytes, "a thread of its own");
    // Threads made and ended one after another, each with a stack of its
    // own size, where the system may reuse one's memory for the next.
    for (int round = 0; round < 3; ++round)
        for (const std::size_t bytes : {std::size_t{512} << 10, std::size_t{2} << 20})
            ExpectWithin(AskedOnAThreadOf(bytes), bytes, "threads one after another");
    const Told main = AskedOnThisThread();
    ASSERT_TRUE(main.first);
    EXPECT_EQ(*main.again, *main.first);
    EXPECT_LE(*main.deeper + 32 * 4096, *main.first);
}

ucontext_t returnTo;
std::optional<std::size_t> toldOnOtherStack{0};

void OnOtherStack() { toldOnOtherStack = platform::StackLeft(); }

TEST(StackLeftTest, NoAnswerOnAStackThatIsNotTheThreads) {
    ASSERT_TRUE(platform::StackLeft());  // the thread's own bounds known first
    std::vector<char> stack(256 << 10);
    ucontext_t other;
    ASSERT_EQ(getcontext(&other), 0);
    other.uc_stack.ss_sp = stack.data();
    other.uc_stack.ss_size = stack.size();
    other.uc_link = &returnTo;
    makecontext(&other, OnOtherStack, 0);
    ASSERT_EQ(swapcontext(&returnTo, &other), 0);
    EXPECT_FALSE(toldOnOtherStack);
    EXPECT_TRUE(platform::StackLeft());
}

}  // namespace
