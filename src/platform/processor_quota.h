// How many processors a control group's CPU quota lets the process keep
// busy, read from the text of the group's files, and the group a process
// belongs to, read from /proc/self/cgroup. Plain text work, the same on
// every platform; the files are read where the system has them.
#ifndef XMLTOZTPJ_PLATFORM_PROCESSOR_QUOTA_H
#define XMLTOZTPJ_PLATFORM_PROCESSOR_QUOTA_H

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The processors that a quota of quota microseconds in every period
// microseconds keeps busy, rounded up (150000 in 100000: 2); nullopt for no
// limit: a quota of "max" (version 2) or a negative one (version 1), and
// anything that is not a quota: empty, not a whole number, a period of 0.
std::optional<unsigned> QuotaProcessors(std::string_view quota, std::string_view period);

// The same from the text of a version 2 group's cpu.max: "QUOTA PERIOD"
// (or "QUOTA" alone, with the default period of 100000), a line end after it.
std::optional<unsigned> CpuMaxProcessors(std::string_view cpuMax);

// The path of the group the process belongs to in the hierarchy of
// controller (version 1, e.g. "cpu") or, where controller is empty, in the
// unified hierarchy (version 2, the line "0::PATH"), from the text of
// /proc/self/cgroup; nullopt when it has no such line.
std::optional<std::string> CgroupPath(std::string_view procSelfCgroup, std::string_view controller);

}  // namespace platform

#endif
