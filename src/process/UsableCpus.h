// How many CPUs this process may use: its affinity mask, capped by its cgroups' CPU quota. A job
// on a farm node or in a container gets a share of the machine, and threads sized by the whole
// machine would only wait for one another (or be throttled) on that share.
#pragma once

#include <filesystem>

namespace huecast {

// The count for this process now: at least 1. A job reads it once, when it begins.
unsigned usableCpus();

// The count for a process whose affinity mask holds affinityCpus CPUs (0: not known), capped by
// the quota of the cgroups that root/proc/self/cgroup and root/proc/self/mountinfo describe, read
// from their mounts below root: cgroup v2's cpu.max, v1's cpu.cfs_quota_us over
// cpu.cfs_period_us, the smallest along the path up to the mount. A fractional quota rounds up;
// files that are missing or unreadable set no limit. At least 1.
unsigned usableCpus(unsigned affinityCpus, const std::filesystem::path& root);

} // namespace huecast
