// Lines of /proc/self/mountinfo as the kernel writes them for the cgroup hierarchies, for tests
// that lay out a process's cgroup files under a temporary root.
#pragma once

#include <string>

namespace huecast::test {

inline const std::string v2CgroupMount = "30 22 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n";
// cgroup v1 with the CPU and memory controllers in hierarchies of their own; the first line
// carries an optional field before the separator.
inline const std::string v1CgroupMounts =
    "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n";

} // namespace huecast::test
