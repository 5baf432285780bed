// Finding a process's cgroup directories through its mount table, and reading their files.
#include "process/Cgroups.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace huecast::cgroups {

namespace {

namespace fs = std::filesystem;

// Two separators in a row give an empty part, but one at the end adds none, and an empty text
// gives no parts at all.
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
        // An escape needs three more characters, so the last digit's index, i + 3, must lie inside
        // the text. A backslash without three octal digits after it is kept as it is.
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        text.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            // For \040 the digits 040 are read in base 8 as 32, a space. Adding 3 skips the
            // digits, and the loop's own step passes the backslash.
            path += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            path += text[i];
        }
    }
    return path;
}

// Where one hierarchy is mounted: the hierarchy's directory at the mount point, and the mount
// point itself.
struct Mount {
    std::string root;
    // Already placed below the root that findMount was given, so it can be opened directly.
    fs::path point;
};

std::optional<Mount> findMount(const fs::path& root, Version version,
                               const std::string& controller) {
    std::ifstream mountinfo(root / "proc/self/mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const std::vector<std::string> fields = splitOn(line, ' ');
        // The number of optional fields varies from line to line, so the type and what follows can
        // only be found by counting from the lone dash.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            continue;
        const std::string& type = dash[1];
        // A v1 mount names its controllers among the super-options, as in "rw,memory". All of v2
        // shares one hierarchy, so there the controller is ignored.
        const bool wanted = version == Version::v2
                                ? type == "cgroup2"
                                : type == "cgroup" && contains(splitOn(dash[3], ','), controller);
        // The leading slash is cut because joining an absolute path would discard root: "/tmp/r"
        // and "/sys/fs/cgroup" must give "/tmp/r/sys/fs/cgroup".
        if (wanted)
            return Mount{unescapeMountPath(fields[3]),
                         root / unescapeMountPath(fields[4]).substr(1)};
    }
    return std::nullopt;
}

// This process's path in the hierarchy: v2's "0::PATH", or v1's line that lists the controller.
std::optional<std::string> cgroupPath(const fs::path& root, Version version,
                                      const std::string& controller) {
    std::ifstream cgroup(root / "proc/self/cgroup");
    for (std::string line; std::getline(cgroup, line);) {
        const size_t first = line.find(':');
        // Only the first two colons separate fields. The path after them may hold colons of its
        // own and is taken whole.
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = version == Version::v2
                                ? line.compare(0, first, "0") == 0 && controllers.empty()
                                : contains(splitOn(controllers, ','), controller);
        if (wanted)
            return line.substr(second + 1);
    }
    return std::nullopt;
}

} // namespace

// Joins two sources: the mount table tells where the hierarchy is visible, and the process's
// cgroup file tells where in it the process sits. Without either there are no levels.
std::vector<fs::path> levels(const fs::path& root, Version version, const std::string& controller) {
    const std::optional<Mount> mount = findMount(root, version, controller);
    const std::optional<std::string> path = cgroupPath(root, version, controller);
    if (!mount || !path)
        return {};
    // The mount shows the hierarchy from mount->root down; a path outside it (another cgroup
    // namespace) can only be read at the mount point.
    fs::path relative;
    // The top needs its own case: after the prefix "/" of "/a" comes "a", not the slash that the
    // other test looks for. That slash keeps a mount of "/job1" from matching "/job12", while
    // "/job1/step" gives "step".
    if (mount->root == "/")
        relative = fs::path(*path).relative_path();
    else if (path->compare(0, mount->root.size(), mount->root) == 0 &&
             (path->size() == mount->root.size() || (*path)[mount->root.size()] == '/'))
        relative = fs::path(path->substr(mount->root.size())).relative_path();
    std::vector<fs::path> directories;
    // A relative "a/b" yields a/b, then a, then the mount point itself, which is added before the
    // empty path ends the loop. The path must be relative, since the parent of "/" is "/" and the
    // loop would never end.
    for (fs::path level = relative;; level = level.parent_path()) {
        directories.push_back(mount->point / level);
        if (level.empty())
            break;
    }
    return directories;
}

std::optional<std::string> readLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    if (!std::getline(stream, line))
        return std::nullopt;
    return line;
}

// stoll throws both for text without a number, such as "max", and for a value beyond 64 bits.
// Either way the caller gets none.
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

// Reads just the first two words, so a unit such as kB is dropped and the caller must scale the
// value. The first line with the key decides, even if its value is no number.
std::optional<int64_t> readKeyedNumber(const fs::path& file, const std::string& key) {
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        std::istringstream words(line);
        std::string name;
        std::string value;
        if (words >> name >> value && (name == key || name == key + ":"))
            return toNumber(value);
    }
    return std::nullopt;
}

} // namespace huecast::cgroups
