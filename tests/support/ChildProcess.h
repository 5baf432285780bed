// A program run as a child process: fork and exec with descriptors 0 to 3 wired as asked, one poll
// loop that feeds its standard input and drains its output pipes within a deadline, and waitpid.
// Every way the tests start a program goes through here.
#pragma once

#include "Pipe.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace huecast::test {

using Clock = std::chrono::steady_clock;

// What one of the child's descriptors 0 to 3 is.
struct Wire {
    enum class Kind {
        inherited,  // whatever this process has there without close-on-exec
        closed,     // nothing: the child starts with the descriptor closed
        pipe,       // a pipe to this process, which writes descriptor 0 and reads the others
        brokenPipe, // a pipe whose reading end is already closed
        file,       // path, opened for reading as descriptor 0, truncated for writing otherwise
    };
    Kind kind = Kind::inherited;
    std::string path;

    static Wire file(std::string path) { return {Kind::file, std::move(path)}; }
};

struct ChildSpec {
    std::vector<std::string> argv; // argv[0]: a path, or a name looked up on PATH
    // NAME=VALUE entries added to the child's environment, replacing inherited ones of that name.
    std::vector<std::string> environment;
    std::string workingDirectory; // empty: inherit
    // Run as user and group 65534 (nobody) when this process runs as root.
    bool unprivileged = false;
    std::array<Wire, 4> fds;
    // A cgroup's process file the child enters before it runs the program; empty: stay.
    std::string cgroupProcesses;
    // Resource limits (RLIMIT_DATA and the like) the child sets before it runs the program.
    std::vector<std::pair<int, uint64_t>> resourceLimits;
    // The child runs on the first this many of this process's CPUs; 0: on all of them.
    unsigned cpus = 0;
};

// The path of an executable found on PATH, empty when there is none.
std::string findOnPath(const std::string& name);

class ChildProcess {
public:
    // Throws std::runtime_error when the child cannot be started; a child that cannot run the
    // program ends with status 127 (126 when it cannot drop root).
    explicit ChildProcess(const ChildSpec& spec);
    // A child still running is killed and collected.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Queues text for descriptor 0, which must be a pipe; pump() writes it.
    void feed(const std::string& text) { input_ += text; }
    // Closes descriptor 0 once everything queued is written (at once when nothing is).
    void closeInputWhenFed();
    bool inputFed() const { return input_.empty(); }
    // How many bytes of what was queued descriptor 0 has taken so far.
    size_t inputWritten() const { return inputWritten_; }
    // Whether a write to descriptor 0 failed: the child has stopped reading it.
    bool inputRefused() const { return inputRefused_; }

    // What has arrived on descriptor fd (1 to 3) and not been taken away yet; callers may erase
    // what they have used.
    std::string& output(int fd) { return outputs_.at(static_cast<size_t>(fd)); }
    // Whether this process still reads descriptor fd: its pipe has not ended.
    bool reading(int fd) const;

    enum class Pumped { done, drained, timedOut };
    // Writes the queued input and appends what every output pipe sends to output(), together so
    // that neither side blocks the other, until done() holds, nothing is left to write or read,
    // or the deadline passes.
    Pumped pump(Clock::time_point deadline, const std::function<bool()>& done = {});

    // Returns once the pipe on descriptor fd holds as much as it can take (the child is blocked
    // writing it), the child has ended, or the deadline has passed. Reads nothing.
    void waitUntilFull(int fd, Clock::time_point deadline) const;

    enum class State { running, stopped, ended };
    // Waits until the child stops (SIGSTOP) or ends, until the deadline at most; leaves an ended
    // child's status for wait().
    State waitUntilStoppedOrEnded(Clock::time_point deadline) const;

    void signal(int number) const;

    // Waits until the child ends and collects it; past the deadline it is killed first. Its wait
    // status.
    int wait(Clock::time_point deadline = Clock::time_point::max());
    // Whether wait() had to kill the child at its deadline.
    bool killedAtDeadline() const { return killedAtDeadline_; }
    // The most memory the collected child had resident, in KiB.
    long peakResidentKiB() const { return peakResidentKiB_; }

private:
    pid_t pid_ = -1;
    bool collected_ = false;
    int status_ = 0;
    bool killedAtDeadline_ = false;
    long peakResidentKiB_ = 0;
    // This process's ends: the writing end of descriptor 0, the reading ends of the others.
    std::array<std::optional<Pipe>, 4> pipes_;
    std::array<std::string, 4> outputs_;
    std::string input_;
    size_t inputWritten_ = 0;
    bool closeInputWhenFed_ = false;
    bool inputRefused_ = false;
};

} // namespace huecast::test
