/*
 * Turns the text of control group files into a processor count or a group path, without opening a
 * file itself. CpuMaxProcessors splits its text and leaves the arithmetic to QuotaProcessors,
 * which parses both numbers through WholeNumber; CgroupPath works apart from them, line by line.
 * Malformed text raises no error: it ends in nullopt, just as an absent limit does.
 */
#include "platform/processor_quota.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace platform {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole number that is all of text (a sign allowed).
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so stop != end turns away "100us";
    // a number too big for 64 bits comes back as an error.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<unsigned> QuotaProcessors(std::string_view quota, std::string_view period) {
    quota = Trimmed(quota);
    if (quota == "max") return std::nullopt;
    const std::optional<std::int64_t> microseconds = WholeNumber(quota);
    const std::optional<std::int64_t> every = WholeNumber(Trimmed(period));
    if (!microseconds || !every || *microseconds <= 0 || *every <= 0) return std::nullopt;
    // A remainder adds one: 250000 in 100000 gives 2 + 1 = 3, and 50000 gives 0 + 1, so the result
    // is at least 1. Adding *every - 1 before dividing could overflow instead.
    const std::int64_t processors = *microseconds / *every + (*microseconds % *every != 0);
    // The cap, 1048576, keeps a huge quota from losing its high bits in the cast.
    return static_cast<unsigned>(std::min<std::int64_t>(processors, 1 << 20));
}

std::optional<unsigned> CpuMaxProcessors(std::string_view cpuMax) {
    cpuMax = Trimmed(cpuMax);
    const auto space = cpuMax.find(' ');
    if (space == std::string_view::npos) return QuotaProcessors(cpuMax, "100000");
    return QuotaProcessors(cpuMax.substr(0, space), cpuMax.substr(space + 1));
}

std::optional<std::string> CgroupPath(std::string_view procSelfCgroup,
                                      std::string_view controller) {
    while (!procSelfCgroup.empty()) {
        const auto end = procSelfCgroup.find('\n');
        const std::string_view line = procSelfCgroup.substr(0, end);
        procSelfCgroup =
            end == std::string_view::npos ? std::string_view() : procSelfCgroup.substr(end + 1);
        // ID:CONTROLLER,CONTROLLER,...:PATH
        const auto first = line.find(':');
        // The path is all that follows the second colon, so colons of its own stay in it.
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        if (controller.empty()) {
            if (id == "0" && controllers.empty()) return path;
            continue;
        }
        for (std::string_view rest = controllers; !rest.empty();) {
            const auto comma = rest.find(',');
            // Whole names are compared: "cpu" is found in "cpu,cpuacct" but not in "cpuset".
            if (rest.substr(0, comma) == controller) return path;
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    return std::nullopt;
}

}  // namespace platform
