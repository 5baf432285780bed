// Cgroup memory limits, resource limits and the machine's available memory, read once per job.
#include "process/MemoryAllowance.h"

#include "process/Cgroups.h"

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <string>

namespace huecast {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kibibyte = 1024;

// A failed query counts as no limit, so it never lowers the allowance.
uint64_t softLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimitedMemory;
    return static_cast<uint64_t>(limit.rlim_cur);
}

// limit less used, never below zero.
uint64_t headroom(uint64_t limit, int64_t used) {
    // The usage and the droppable part are read from separate files, so their difference can come
    // out negative. Unclamped, the cast would make it huge and leave no headroom.
    const auto held = static_cast<uint64_t>(std::max<int64_t>(used, 0));
    return limit > held ? limit - held : 0;
}

// A group's limit less what it holds that the kernel cannot drop; none without a limit. v1 shows
// no limit as a huge number, v2 as "max".
std::optional<uint64_t> groupHeadroom(const fs::path& directory, cgroups::Version version) {
    const bool v1 = version == cgroups::Version::v1;
    const std::optional<int64_t> limit =
        cgroups::readNumber(directory / (v1 ? "memory.limit_in_bytes" : "memory.max"));
    const std::optional<int64_t> usage =
        cgroups::readNumber(directory / (v1 ? "memory.usage_in_bytes" : "memory.current"));
    // The "max" of v2 is no number, so it arrives here as none, as does a missing file.
    if (!limit || *limit < 0)
        return std::nullopt;
    // Inactive file cache can be reclaimed under pressure, so it does not count as held: with a
    // limit of 1000, a usage of 800 and 300 inactive, 500 is left.
    const int64_t dropped = cgroups::readKeyedNumber(directory / "memory.stat",
                                                     v1 ? "total_inactive_file" : "inactive_file")
                                .value_or(0);
    return headroom(static_cast<uint64_t>(*limit), usage.value_or(0) - dropped);
}

} // namespace

// Starts from no limit and lets each source only lower the result, so the order of the sources
// does not matter and an unreadable one changes nothing.
uint64_t memoryAllowance(const ProcessLimits& limits, const fs::path& root) {
    uint64_t allowance = unlimitedMemory;
    const auto cap = [&](std::optional<uint64_t> bytes) {
        if (bytes)
            allowance = std::min(allowance, *bytes);
    };
    // A host can mount both versions at once, so both are tried. Each ancestor is asked too,
    // because its limit binds all groups below it.
    for (const cgroups::Version version : {cgroups::Version::v2, cgroups::Version::v1})
        for (const fs::path& level : cgroups::levels(root, version, "memory"))
            cap(groupHeadroom(level, version));

    const fs::path status = root / "proc/self/status";
    const auto kibibytes = [](const fs::path& file, const char* key) -> std::optional<uint64_t> {
        const std::optional<int64_t> value = cgroups::readKeyedNumber(file, key);
        if (!value || *value < 0)
            return std::nullopt;
        // The kernel gives these values in kB, meaning 1024 bytes.
        return static_cast<uint64_t>(*value) * kibibyte;
    };
    const auto processHeadroom = [&](uint64_t limit, const char* key) -> std::optional<uint64_t> {
        if (limit == unlimitedMemory)
            return std::nullopt;
        // A usage that cannot be read counts as zero, which leaves the full limit as headroom.
        return headroom(limit, static_cast<int64_t>(kibibytes(status, key).value_or(0)));
    };
    cap(processHeadroom(limits.addressSpace, "VmSize"));
    cap(processHeadroom(limits.data, "VmData"));
    // MemAvailable is already what is left to use, so nothing is subtracted from it.
    cap(kibibytes(root / "proc/meminfo", "MemAvailable"));
    return allowance;
}

uint64_t memoryAllowance() {
    return memoryAllowance({softLimit(RLIMIT_AS), softLimit(RLIMIT_DATA)}, "/");
}

} // namespace huecast
