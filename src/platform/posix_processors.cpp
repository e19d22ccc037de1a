// The processors the process may keep busy on POSIX systems. On Linux: the
// processors of its CPU set (sched_getaffinity, as taskset sets it), fewer
// where its control group's CPU quota allows fewer (version 2's cpu.max,
// version 1's cfs_quota_us and cfs_period_us), the group's ancestors'
// quotas included. Elsewhere what the C++ library reports. And whether the
// memory it may take is limited.
#include <sys/resource.h>
#if defined(__linux__)
#  include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/platform.h"
#include "platform/processor_quota.h"

namespace platform {

#if defined(__linux__)

namespace {

// The text of a small file of /proc or /sys; empty when it cannot be read.
std::string SmallFileText(const std::string& path) {
    std::string text;
    std::FILE* const file = OpenRegularFile(path.c_str());
    if (!file) return text;
    char buffer[4096];
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    text.assign(buffer, read);
    return text;
}

// The processors of the calling thread's CPU set; nullopt when the system
// does not tell. A machine of more than 1,024 processors needs a bigger set.
std::optional<unsigned> CpuSetProcessors() {
    for (int count = 1024; count <= (1 << 16); count *= 2) {
        const std::size_t size = CPU_ALLOC_SIZE(count);
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(count), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) return std::nullopt;
        if (sched_getaffinity(0, size, set.get()) == 0)
            return static_cast<unsigned>(CPU_COUNT_S(size, set.get()));
        if (errno != EINVAL) return std::nullopt;
    }
    return std::nullopt;
}

// The smallest quota of the group at base + path and of its ancestors up to
// base, each read by quotaOf from a group's directory. A group the process
// cannot see (a container's view of version 1 shows the host's path)
// leaves its ancestors, and base itself, to be read.
template <typename QuotaOf>
std::optional<unsigned> SmallestQuota(const std::string& base, std::string path, QuotaOf quotaOf) {
    std::optional<unsigned> smallest;
    for (;;) {
        const std::optional<unsigned> quota = quotaOf(base + path);
        if (quota && (!smallest || *quota < *smallest)) smallest = quota;
        while (!path.empty() && path.back() == '/') path.pop_back();
        if (path.empty()) return smallest;
        path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    }
}

std::optional<unsigned> QuotaProcessorsOfGroup() {
    const std::string groups = SmallFileText("/proc/self/cgroup");
    if (const std::optional<std::string> unified = CgroupPath(groups, ""))
        if (const auto quota =
                SmallestQuota("/sys/fs/cgroup", *unified, [](const std::string& dir) {
                    return CpuMaxProcessors(SmallFileText(dir + "/cpu.max"));
                }))
            return quota;
    if (const std::optional<std::string> cpu = CgroupPath(groups, "cpu"))
        return SmallestQuota("/sys/fs/cgroup/cpu", *cpu, [](const std::string& dir) {
            return QuotaProcessors(SmallFileText(dir + "/cpu.cfs_quota_us"),
                                   SmallFileText(dir + "/cpu.cfs_period_us"));
        });
    return std::nullopt;
}

}  // namespace

unsigned ProcessorsAvailable() {
    unsigned processors = CpuSetProcessors().value_or(std::thread::hardware_concurrency());
    if (const std::optional<unsigned> quota = QuotaProcessorsOfGroup())
        processors = std::min(processors, *quota);
    return std::max(processors, 1u);
}

#else

unsigned ProcessorsAvailable() { return std::max(std::thread::hardware_concurrency(), 1u); }

#endif

bool MemoryLimited() {
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
    }
    return false;
}

}  // namespace platform
