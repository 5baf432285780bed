// The cgroups a process belongs to, read from /proc and the hierarchies' mounts: where a limit of
// a job or a container (CPU quota, memory) is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace huecast::cgroups {

enum class Version { v1, v2 };

// The directories of this process's cgroup and of each of its ancestors up to the top of the
// hierarchy, own group first, as root/proc/self/cgroup and root/proc/self/mountinfo describe them
// and mounted below root: cgroup v2's, or v1's that carries the controller. None when that
// hierarchy is not mounted. A group outside the mount (another cgroup namespace) is read at the
// mount point alone.
std::vector<std::filesystem::path> levels(const std::filesystem::path& root, Version version,
                                          const std::string& controller);

// The first line of a file; none when it is missing or empty.
std::optional<std::string> readLine(const std::filesystem::path& file);

// A decimal number; none for anything else.
std::optional<int64_t> toNumber(const std::string& text);

// The number on the first line of a file.
std::optional<int64_t> readNumber(const std::filesystem::path& file);

// The value of a "KEY VALUE" line of a file such as memory.stat, or of a "Key: VALUE" line such
// as /proc/meminfo's.
std::optional<int64_t> readKeyedNumber(const std::filesystem::path& file, const std::string& key);

} // namespace huecast::cgroups
