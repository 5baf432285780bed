// Affinity mask and cgroup CPU quota, read once per job.
#include "process/UsableCpus.h"

#include "process/Cgroups.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace huecast {

namespace {

namespace fs = std::filesystem;

// The CPUs in this process's affinity mask; 0 when the mask cannot be read. Grows the set until
// it holds the kernel's mask, for machines with more CPUs than a default cpu_set_t.
unsigned affinityCpus() {
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<size_t>(size));
        if (!set)
            return 0;
        const size_t bytes = CPU_ALLOC_SIZE(static_cast<size_t>(size));
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int error = errno;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read)
            return static_cast<unsigned>(count);
        if (error != EINVAL) // EINVAL: the kernel's mask is larger
            return 0;
    }
    return 0;
}

// quota / period, rounded up; none for no quota or nonsense.
std::optional<unsigned> cpusFor(int64_t quota, int64_t period) {
    if (quota <= 0 || period <= 0)
        return std::nullopt;
    const int64_t cpus = (quota + period - 1) / period;
    return static_cast<unsigned>(std::min<int64_t>(cpus, UINT32_MAX));
}

// v2: "max PERIOD" or "QUOTA PERIOD".
std::optional<unsigned> limitAt(const fs::path& directory, cgroups::Version version) {
    using cgroups::readLine;
    using cgroups::readNumber;
    using cgroups::toNumber;
    if (version == cgroups::Version::v1) {
        const auto quota = readNumber(directory / "cpu.cfs_quota_us");
        const auto period = readNumber(directory / "cpu.cfs_period_us");
        return quota && period ? cpusFor(*quota, *period) : std::nullopt;
    }
    const std::optional<std::string> line = readLine(directory / "cpu.max");
    if (!line)
        return std::nullopt;
    std::istringstream words(*line);
    std::string quota;
    int64_t period = 0;
    if (!(words >> quota >> period) || quota == "max")
        return std::nullopt;
    const std::optional<int64_t> number = toNumber(quota);
    return number ? cpusFor(*number, period) : std::nullopt;
}

// The smallest limit from this process's cgroup up to the hierarchy's top: a parent's quota
// holds for all below it.
std::optional<unsigned> hierarchyLimit(const fs::path& root, cgroups::Version version) {
    std::optional<unsigned> limit;
    for (const fs::path& level : cgroups::levels(root, version, "cpu")) {
        const std::optional<unsigned> here = limitAt(level, version);
        if (here && (!limit || *here < *limit))
            limit = here;
    }
    return limit;
}

} // namespace

unsigned usableCpus(unsigned affinityCpus, const std::filesystem::path& root) {
    unsigned cpus = affinityCpus != 0 ? affinityCpus : std::thread::hardware_concurrency();
    for (const cgroups::Version version : {cgroups::Version::v2, cgroups::Version::v1}) {
        const std::optional<unsigned> limit = hierarchyLimit(root, version);
        if (limit && (cpus == 0 || *limit < cpus))
            cpus = *limit;
    }
    return std::max(1u, cpus);
}

unsigned usableCpus() { return usableCpus(affinityCpus(), "/"); }

} // namespace huecast
