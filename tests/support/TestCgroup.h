// A cgroup made by a test below this process's own, for one controller, and removed when the object
// goes: where a child process runs under a CPU quota or a memory limit, as a job on a farm does.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace huecast::test {

class TestCgroup {
public:
    enum class Version { v1, v2 };

    // A new group with the controller ("cpu", "memory"): in cgroup v1's hierarchy that carries
    // it, or else in cgroup v2's when the controller is enabled for this process's group. made()
    // and why() tell whether it could be.
    explicit TestCgroup(const std::string& controller);
    // Moves whatever this process put in back home, then removes the group.
    ~TestCgroup();
    TestCgroup(const TestCgroup&) = delete;
    TestCgroup& operator=(const TestCgroup&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& why() const { return why_; }
    Version version() const { return version_; }
    const std::string& path() const { return path_; }

    // Writes a control file of the group; false when the kernel refuses.
    bool write(const std::string& file, const std::string& text) const;
    // A number from a control file of the group.
    std::optional<uint64_t> read(const std::string& file) const;

    // The file a child writes "0" into to enter the group with its whole process.
    std::string processesFile() const { return path_ + "/cgroup.procs"; }
    // Moves the calling thread in (cgroup v1 only): a child it starts meanwhile is born there.
    bool enterWithThisThread();

    // Memory controller: sets the limit, and gives what the group holds now and the most it has
    // held.
    bool limitMemory(uint64_t bytes) const;
    std::optional<uint64_t> currentMemory() const;
    std::optional<uint64_t> peakMemory() const;

    // Waits until the group's processes can go no further on their own: every thread asleep and
    // none run since the look before (a running or runnable thread, or one in uninterruptible
    // I/O, is progress), or none left. False when the deadline passes first.
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline) const;

private:
    std::string controller_;
    Version version_ = Version::v1;
    std::string home_; // this process's own group
    std::string path_;
    std::string why_;
    std::string thread_; // the thread moved in, if any
};

} // namespace huecast::test
