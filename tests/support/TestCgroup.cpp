// Finds this process's group through its mount table and /proc/thread-self/cgroup.
#include "TestCgroup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace huecast::test {

namespace {

constexpr size_t npos = std::string::npos;

// The added commas make only whole entries match: "cpu" is found in "cpu,cpuacct" but not in
// "cpuset".
bool listed(const std::string& commaList, const std::string& word) {
    return ("," + commaList + ",").find("," + word + ",") != npos;
}

// Where a hierarchy is mounted from its top: v1's that carries the controller, or v2's.
std::string mountPoint(TestCgroup::Version version, const std::string& controller) {
    std::ifstream mountinfo("/proc/self/mountinfo");
    for (std::string line; std::getline(mountinfo, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, word;
        fields >> id >> parent >> device >> root >> point;
        // The optional fields before the lone "-" vary in number, so they are skipped one by one;
        // type, source and options follow it.
        while (fields >> word && word != "-") {
        }
        std::string type, source, options;
        fields >> type >> source >> options;
        const bool wanted = version == TestCgroup::Version::v2
                                ? type == "cgroup2"
                                : type == "cgroup" && listed(options, controller);
        // A mount with another root shows only a subtree, and the group paths that ownGroup gives,
        // which start from the top, could not be appended to it.
        if (wanted && root == "/")
            return point;
    }
    return {};
}

// The calling thread's group in that hierarchy.
std::string ownGroup(TestCgroup::Version version, const std::string& controller) {
    // In v1 each thread can be in a group of its own, hence thread-self and not self.
    std::ifstream cgroup("/proc/thread-self/cgroup");
    for (std::string line; std::getline(cgroup, line);) {
        // A line reads ID:CONTROLLERS:PATH: "4:cpu,cpuacct:/jobs" gives the controllers
        // "cpu,cpuacct" and the group "/jobs". The v2 line has ID 0 and no controllers, as in
        // "0::/jobs".
        const size_t first = line.find(':');
        const size_t second = line.find(':', first + 1);
        if (second == npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const bool wanted = version == TestCgroup::Version::v2
                                ? line.compare(0, first, "0") == 0 && controllers.empty()
                                : listed(controllers, controller);
        if (wanted)
            return line.substr(second + 1);
    }
    return {};
}

// What the threads of a group's processes are doing: whether every one sleeps, and the CPU time
// they have had between them (each thread's schedstat, in nanoseconds).
struct Activity {
    size_t threads = 0;
    bool asleep = true;
    uint64_t ranNs = 0;
};

Activity activityOf(const std::string& processesFile) {
    Activity activity;
    std::ifstream processes(processesFile);
    for (std::string pid; processes >> pid;) {
        // With an error code, opening the task directory of a process that has just gone gives an
        // empty range instead of throwing.
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + pid + "/task", error)) {
            // The state follows the command's closing parenthesis; a thread gone meanwhile, or
            // ended and not yet collected, runs no more.
            std::ifstream statFile(task.path() / "stat");
            std::string stat;
            std::getline(statFile, stat);
            // Searched from the end, because the command name may itself contain a parenthesis. In
            // "12 (a) b) S 1" the state is two places after the last one.
            const size_t close = stat.rfind(')');
            if (close == npos || close + 2 >= stat.size() || stat[close + 2] == 'Z')
                continue;
            uint64_t ran = 0;
            std::ifstream(task.path() / "schedstat") >> ran;
            ++activity.threads;
            // Only S counts as asleep, so a single thread in state R or D makes the whole group
            // busy.
            activity.asleep = activity.asleep && stat[close + 2] == 'S';
            activity.ranNs += ran;
        }
    }
    return activity;
}

} // namespace

TestCgroup::TestCgroup(const std::string& controller) : controller_(controller) {
    // v1 is tried first. A failed attempt leaves its reason in why_ and the loop goes on, so why_
    // may be set although v2 then succeeds; made() is what tells.
    for (const Version version : {Version::v1, Version::v2}) {
        const std::string mount = mountPoint(version, controller);
        const std::string own = ownGroup(version, controller);
        if (mount.empty() || own.empty())
            continue;
        // The top group adds nothing, which keeps a double slash out of the path.
        const std::string home = mount + (own == "/" ? "" : own);
        // The process ID keeps test processes running side by side apart, and the counter keeps
        // apart the groups made within one process.
        static std::atomic<unsigned> made{0};
        const std::string path =
            home + "/huecast-test-" + std::to_string(getpid()) + "-" + std::to_string(made++);
        if (::mkdir(path.c_str(), 0755) != 0) {
            why_ = "cannot make a cgroup in " + home;
            continue;
        }
        // v2 groups get the controller's files only where the parent hands it down.
        if (version == Version::v2 &&
            ::access((path + "/" + controller + ".max").c_str(), F_OK) != 0 &&
            ::access((path + "/" + controller + ".current").c_str(), F_OK) != 0) {
            ::rmdir(path.c_str());
            why_ = "the " + controller + " controller is not enabled for " + home;
            continue;
        }
        // path_ is set only here, once the group is usable, because made() and the destructor's
        // clean-up go by it.
        version_ = version;
        home_ = home;
        path_ = path;
        return;
    }
    if (why_.empty())
        why_ = "no cgroup hierarchy with the " + controller + " controller is mounted";
}

TestCgroup::~TestCgroup() {
    if (!made())
        return;
    // The kernel refuses to remove a group that still has members, so the thread goes back to the
    // parent's tasks file first. The removal is then tried up to 100 times, 10 ms apart, about a
    // second in all.
    if (!thread_.empty())
        write("../tasks", thread_);
    // A child that has just ended may still be counted for a moment.
    for (int attempt = 0; attempt < 100 && ::rmdir(path_.c_str()) != 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool TestCgroup::write(const std::string& file, const std::string& text) const {
    std::ofstream stream(path_ + "/" + file);
    // The flush sends the text to the kernel now, so that a refusal shows in the stream's state
    // before it is returned.
    stream << text << std::flush;
    return static_cast<bool>(stream);
}

// Gives nothing when the file cannot be read or does not start with a number, as when a v2 limit
// reads "max".
std::optional<uint64_t> TestCgroup::read(const std::string& file) const {
    std::ifstream stream(path_ + "/" + file);
    uint64_t value = 0;
    if (!(stream >> value))
        return std::nullopt;
    return value;
}

bool TestCgroup::enterWithThisThread() {
    if (!made() || version_ != Version::v1)
        return false;
    const std::string thread = std::to_string(gettid());
    if (!write("tasks", thread))
        return false;
    // Kept only after the move succeeded, so the destructor moves back just a thread that did
    // enter.
    thread_ = thread;
    return true;
}

bool TestCgroup::limitMemory(uint64_t bytes) const {
    const std::string value = std::to_string(bytes);
    // The v1 order below matters: the kernel refuses a memory-plus-swap limit lower than the
    // memory limit, so the memory limit comes down first. Where the swap file does not exist, the
    // first write alone decides the result.
    if (version_ == Version::v2)
        return write("memory.max", value);
    // Without swap counted as well, a v1 group could swap instead of failing.
    return write("memory.limit_in_bytes", value) &&
           (::access((path_ + "/memory.memsw.limit_in_bytes").c_str(), F_OK) != 0 ||
            write("memory.memsw.limit_in_bytes", value));
}

std::optional<uint64_t> TestCgroup::currentMemory() const {
    return read(version_ == Version::v2 ? "memory.current" : "memory.usage_in_bytes");
}

std::optional<uint64_t> TestCgroup::peakMemory() const {
    return read(version_ == Version::v2 ? "memory.peak" : "memory.max_usage_in_bytes");
}

// One look cannot tell a blocked thread from one between two short sleeps, so two looks in a row
// must find all asleep with the same CPU time: 5000 ns and again 5000 ns is idle, 5000 and then
// 7000 is not. An empty group is idle at once, so a child must have entered before this is called.
bool TestCgroup::waitUntilIdle(std::chrono::steady_clock::time_point deadline) const {
    std::optional<uint64_t> before;
    while (std::chrono::steady_clock::now() < deadline) {
        const Activity now = activityOf(processesFile());
        if (now.threads == 0 || (now.asleep && before == now.ranNs))
            return true;
        // A look that found a thread awake leaves nothing to compare with, so two more looks are
        // needed.
        before = now.asleep ? std::optional<uint64_t>(now.ranNs) : std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace huecast::test
