// How much memory this process may still take before something stops it: a job on a farm node or
// a desktop scope gets a memory limit (a cgroup's), and a process that goes over it is killed by
// the kernel without a word, so what it holds at once must be sized by it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace huecast {

// No limit was found.
inline constexpr uint64_t unlimitedMemory = UINT64_MAX;

// The soft resource limits of a process, unlimitedMemory for none.
struct ProcessLimits {
    uint64_t addressSpace = unlimitedMemory; // RLIMIT_AS
    uint64_t data = unlimitedMemory;         // RLIMIT_DATA
};

// The allowance of this process now. A job reads it once, when it begins and before its threads
// take any memory.
uint64_t memoryAllowance();

// The bytes a process with these limits may still add to what it holds, from the files below
// root, the least of:
// - for its cgroup and each ancestor (v2 memory.max, v1 memory.limit_in_bytes), the limit less
//   what the group holds (memory.current, memory.usage_in_bytes) apart from the inactive file
//   cache that the kernel drops before it kills (inactive_file, v1 total_inactive_file, of
//   memory.stat);
// - RLIMIT_AS less VmSize and RLIMIT_DATA less VmData (root/proc/self/status);
// - MemAvailable of root/proc/meminfo.
// A file that is missing or unreadable sets no limit; none at all gives unlimitedMemory.
uint64_t memoryAllowance(const ProcessLimits& limits, const std::filesystem::path& root);

} // namespace huecast
