// Affinity mask and cgroup CPU quota, read once.
#include "core/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

bool contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// mountinfo writes a space, tab, newline or backslash in a path as a three-digit octal escape.
std::string unescapeMountPath(const std::string& text) {
    std::string path;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        text.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            path += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += text[i];
        }
    }
    return path;
}

enum class Version { v1, v2 };

// Where one hierarchy is mounted: the hierarchy's directory at the mount point, and the mount
// point itself.
struct Mount {
    std::string root;
    fs::path point;
};

std::optional<Mount> findMount(const fs::path& root, Version version) {
    std::ifstream mountinfo(root / "proc/self/mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const std::vector<std::string> fields = splitOn(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            continue;
        const std::string& type = dash[1];
        const bool wanted = version == Version::v2
                                ? type == "cgroup2"
                                : type == "cgroup" && contains(splitOn(dash[3], ','), "cpu");
        if (wanted)
            return Mount{unescapeMountPath(fields[3]),
                         root / unescapeMountPath(fields[4]).substr(1)};
    }
    return std::nullopt;
}

// This process's path in the hierarchy: v2's "0::PATH", or v1's line that lists the cpu controller.
std::optional<std::string> cgroupPath(const fs::path& root, Version version) {
    std::ifstream cgroup(root / "proc/self/cgroup");
    for (std::string line; std::getline(cgroup, line);) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = version == Version::v2
                                ? line.compare(0, first, "0") == 0 && controllers.empty()
                                : contains(splitOn(controllers, ','), "cpu");
        if (wanted)
            return line.substr(second + 1);
    }
    return std::nullopt;
}

std::optional<std::string> readLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    if (!std::getline(stream, line))
        return std::nullopt;
    return line;
}

std::optional<int64_t> toNumber(const std::string& text) {
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int64_t> readNumber(const fs::path& file) {
    const std::optional<std::string> line = readLine(file);
    return line ? toNumber(*line) : std::nullopt;
}

// quota / period, rounded up; none for no quota or nonsense.
std::optional<unsigned> cpusFor(int64_t quota, int64_t period) {
    if (quota <= 0 || period <= 0)
        return std::nullopt;
    const int64_t cpus = (quota + period - 1) / period;
    return static_cast<unsigned>(std::min<int64_t>(cpus, UINT32_MAX));
}

// v2: "max PERIOD" or "QUOTA PERIOD".
std::optional<unsigned> limitAt(const fs::path& directory, Version version) {
    if (version == Version::v1) {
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
std::optional<unsigned> hierarchyLimit(const fs::path& root, Version version) {
    const std::optional<Mount> mount = findMount(root, version);
    const std::optional<std::string> path = cgroupPath(root, version);
    if (!mount || !path)
        return std::nullopt;
    // The mount shows the hierarchy from mount->root down; a path outside it (another cgroup
    // namespace) can only be read at the mount point.
    fs::path relative;
    if (mount->root == "/")
        relative = fs::path(*path).relative_path();
    else if (path->compare(0, mount->root.size(), mount->root) == 0 &&
             (path->size() == mount->root.size() || (*path)[mount->root.size()] == '/'))
        relative = fs::path(path->substr(mount->root.size())).relative_path();
    std::optional<unsigned> limit;
    for (fs::path level = relative;; level = level.parent_path()) {
        const std::optional<unsigned> here = limitAt(mount->point / level, version);
        if (here && (!limit || *here < *limit))
            limit = here;
        if (level.empty())
            break;
    }
    return limit;
}

} // namespace

unsigned usableCpus(unsigned affinityCpus, const std::filesystem::path& root) {
    unsigned cpus = affinityCpus != 0 ? affinityCpus : std::thread::hardware_concurrency();
    for (const Version version : {Version::v2, Version::v1}) {
        const std::optional<unsigned> limit = hierarchyLimit(root, version);
        if (limit && (cpus == 0 || *limit < cpus))
            cpus = *limit;
    }
    return std::max(1u, cpus);
}

unsigned usableCpus() {
    static const unsigned cpus = usableCpus(affinityCpus(), "/");
    return cpus;
}

} // namespace huecast
