/*
 * Starts a program with descriptors 0 to 3 wired as a spec asks, exchanges data with it and
 * collects its status. The constructor prepares argument pointers, pipes, files and the CPU set
 * before fork, so that the child has little left to do before execve. Afterwards pipes_ holds this
 * process's ends: pump() moves input_ into descriptor 0 and fills outputs_ under one poll, closing
 * an output's end when it runs out. wait() reaps the child and sets collected_, which the
 * destructor reads to decide whether a child is left to kill. The other waiting methods leave the
 * status uncollected, so wait() can follow them.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace huecast::test {

namespace {

constexpr uid_t nobody = 65534;

// Milliseconds until the deadline, rounded up, for poll.
int millisecondsLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max())
        return -1;
    // Rounding up keeps a remainder of 0.4 ms at 1 ms; rounded down it would be 0, and pump()
    // would report a timeout early. A deadline already passed gives a negative count, which clamp
    // raises to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// The parent's environment with extra's NAME=VALUE entries replacing those of the same name, as
// execve takes it; built before fork, since a child may only make async-signal-safe calls. The
// strings stay owned by the environment and by extra.
std::vector<char*> childEnvironment(const std::vector<std::string>& extra) {
    // The key keeps its equals sign, so PATH=/bin gives PATH= and cannot match PATHEXT=. An entry
    // without one gives an empty key, because npos + 1 wraps to 0.
    const auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
    std::vector<char*> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::none_of(extra.begin(), extra.end(),
                         [&](const std::string& e) { return name(e) == name(*entry); }))
            entries.push_back(*entry);
    for (const std::string& e : extra)
        entries.push_back(const_cast<char*>(e.c_str()));
    entries.push_back(nullptr);
    return entries;
}

// Whether the child has ended; an ended child is left to be collected with its status.
bool ended(pid_t pid) {
    // Zeroed first, because with WNOHANG a child that is still running leaves si_pid at 0. A
    // failing waitid, as after the child was collected, also counts as ended.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
}

// A descriptor opened for the child, closed in this process when the object goes.
struct OpenFile {
    int fd = -1;
    OpenFile() = default;
    OpenFile(const std::string& path, int flags) : fd(open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        if (fd < 0)
            throw std::runtime_error("cannot open " + path + " for a child process");
    }
    ~OpenFile() {
        if (fd >= 0)
            close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

} // namespace

std::string findOnPath(const std::string& name) {
    // An unset PATH is searched as an empty one and finds nothing. An empty entry between colons
    // means the current directory.
    const char* path = std::getenv("PATH");
    std::stringstream entries(path ? path : "");
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        const std::filesystem::path candidate =
            std::filesystem::path(entry.empty() ? "." : entry) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

ChildProcess::ChildProcess(const ChildSpec& spec) {
    ::signal(SIGPIPE, SIG_IGN); // a child that stops reading must not end the test run
    std::vector<std::string> words = spec.argv;
    if (words.empty())
        throw std::runtime_error("no program to run");
    if (words[0].find('/') == std::string::npos) {
        const std::string found = findOnPath(words[0]);
        if (found.empty())
            throw std::runtime_error(words[0] + " is not on PATH");
        words[0] = found;
    }
    // These pointers refer into words, and envp into spec and environ, so none of those may change
    // before execve.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp = childEnvironment(spec.environment);

    // The child's ends, by descriptor; pipes and files are close-on-exec until moved into place,
    // so that a child started meanwhile by another test thread does not keep them open.
    std::array<std::optional<OpenFile>, 4> files;
    std::array<int, 4> sources{-1, -1, -1, -1};
    for (size_t fd = 0; fd < 4; ++fd) {
        const Wire& wire = spec.fds[fd];
        if (wire.kind == Wire::Kind::pipe || wire.kind == Wire::Kind::brokenPipe) {
            if (pipes_[fd].emplace().read < 0)
                throw std::runtime_error("pipe failed");
            sources[fd] = fd == 0 ? pipes_[fd]->read : pipes_[fd]->write;
        } else if (wire.kind == Wire::Kind::file) {
            sources[fd] =
                files[fd].emplace(wire.path, fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC).fd;
        }
    }
    std::optional<OpenFile> cgroup;
    if (!spec.cgroupProcesses.empty())
        cgroup.emplace(spec.cgroupProcesses, O_WRONLY);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (spec.cpus != 0) {
        cpu_set_t own;
        if (sched_getaffinity(0, sizeof own, &own) != 0)
            throw std::runtime_error("sched_getaffinity failed");
        // With own holding CPUs 2, 3, 6 and 7 and spec.cpus at 2, the set becomes 2 and 3. A count
        // above what this process has takes all it has.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < static_cast<int>(spec.cpus);
             ++cpu)
            if (CPU_ISSET(cpu, &own)) {
                CPU_SET(cpu, &cpus);
                ++taken;
            }
    }
    const bool dropRoot = spec.unprivileged && geteuid() == 0;
    const char* directory = spec.workingDirectory.empty() ? nullptr : spec.workingDirectory.c_str();

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        // Writing 0 to a cgroup's process file moves the writer itself. This and the limits come
        // before root is dropped, since an unprivileged user may not be allowed to do either.
        if (cgroup && write(cgroup->fd, "0", 1) != 1)
            _exit(127);
        for (const auto& [resource, bytes] : spec.resourceLimits) {
            const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (setrlimit(static_cast<__rlimit_resource_t>(resource), &limit) != 0)
                _exit(127);
        }
        if (spec.cpus != 0 && sched_setaffinity(0, sizeof cpus, &cpus) != 0)
            _exit(127);
        // Groups go first, then the group id, then the user id: after setuid the process would no
        // longer have the right to change its groups.
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(126);
        // In descriptor order: this process keeps 0 to 2 open, so every source is above 2, and a
        // source at 3 has been copied to its own place before descriptor 3 is filled.
        for (int fd = 0; fd < 4; ++fd) {
            // dup2 makes the copy without close-on-exec; a source already in place needs the flag
            // cleared by hand, or execve would close it. An inherited wire has a source of -1 and
            // is left alone.
            const int source = sources[static_cast<size_t>(fd)];
            if (spec.fds[static_cast<size_t>(fd)].kind == Wire::Kind::closed)
                close(fd);
            else if (source == fd)
                fcntl(fd, F_SETFD, 0);
            else if (source >= 0)
                dup2(source, fd);
        }
        // Comes after the wires' files were opened, so their paths are relative to this process's
        // directory, while a relative argv[0] is resolved from the child's.
        if (directory && chdir(directory) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve failed. _exit skips the exit handlers and stream buffers copied
        // from the parent, which exit would run and flush a second time.
        _exit(127);
    }

    for (size_t fd = 0; fd < 4; ++fd) {
        if (!pipes_[fd])
            continue;
        // The child's ends must go from this process: a write end kept here would stop output
        // reads from reaching end of file, and a read end kept here would keep writes to a dead
        // child from failing. Descriptor 0 is non-blocking so that pump() can write part of a long
        // input and go on reading.
        if (fd == 0) {
            pipes_[fd]->closeRead();
            fcntl(pipes_[fd]->write, F_SETFL, O_NONBLOCK);
        } else {
            pipes_[fd]->closeWrite();
            if (spec.fds[fd].kind == Wire::Kind::brokenPipe)
                pipes_[fd]->closeRead();
        }
    }
}

ChildProcess::~ChildProcess() {
    // Once wait() has collected the child, its number may belong to another process, so nothing is
    // signalled then.
    if (!collected_) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ChildProcess::reading(int fd) const {
    const std::optional<Pipe>& pipe = pipes_.at(static_cast<size_t>(fd));
    return fd > 0 && pipe && pipe->read >= 0;
}

void ChildProcess::closeInputWhenFed() {
    closeInputWhenFed_ = true;
    if (input_.empty() && pipes_[0])
        pipes_[0]->closeWrite();
}

ChildProcess::Pumped ChildProcess::pump(Clock::time_point deadline,
                                        const std::function<bool()>& done) {
    const int writer = pipes_[0] ? pipes_[0]->write : -1;
    for (;;) {
        // Asked before the deadline is looked at, so a condition that already holds gives done
        // even when time is up.
        if (done && done())
            return Pumped::done;
        std::vector<pollfd> fds;
        if (pipes_[0] && pipes_[0]->write >= 0 && !input_.empty())
            fds.push_back({pipes_[0]->write, POLLOUT, 0});
        for (int fd = 1; fd < 4; ++fd)
            if (reading(fd))
                fds.push_back({pipes_[static_cast<size_t>(fd)]->read, POLLIN, 0});
        if (fds.empty())
            return Pumped::drained;
        if (Clock::now() >= deadline)
            return Pumped::timedOut;
        const int ready = poll(fds.data(), fds.size(), millisecondsLeft(deadline));
        if (ready == 0)
            return Pumped::timedOut;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("poll failed");
        }
        for (const pollfd& p : fds) {
            if (!p.revents)
                continue;
            if (p.fd == writer) {
                // Takes what the pipe has room for: with 100000 bytes queued and 65536 accepted,
                // 34464 stay for a later round.
                const ssize_t n = write(writer, input_.data(), input_.size());
                if (n > 0) {
                    input_.erase(0, static_cast<size_t>(n));
                    inputWritten_ += static_cast<size_t>(n);
                }
                if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    // Discarding the rest makes inputFed() true as well, so inputRefused() is what
                    // tells a refused input from a delivered one.
                    inputRefused_ = true;
                    input_.clear();
                    pipes_[0]->closeWrite();
                } else if (input_.empty() && closeInputWhenFed_) {
                    pipes_[0]->closeWrite();
                }
                continue;
            }
            for (size_t fd = 1; fd < 4; ++fd) {
                if (!pipes_[fd] || p.fd != pipes_[fd]->read)
                    continue;
                char buffer[65536];
                const ssize_t n = read(p.fd, buffer, sizeof buffer);
                if (n > 0)
                    outputs_[fd].append(buffer, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR)
                    pipes_[fd]->closeRead();
            }
        }
    }
}

void ChildProcess::waitUntilFull(int fd, Clock::time_point deadline) const {
    const int reader = pipes_.at(static_cast<size_t>(fd))->read;
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    int queued = 0;
    while (ioctl(reader, FIONREAD, &queued) == 0 && queued < capacity && !ended(pid_) &&
           Clock::now() < deadline)
        usleep(1000);
}

ChildProcess::State ChildProcess::waitUntilStoppedOrEnded(Clock::time_point deadline) const {
    for (;;) {
        siginfo_t info{};
        // Not collected: an ended child keeps its status for wait().
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) !=
            0)
            return State::ended;
        if (info.si_pid == pid_)
            return info.si_code == CLD_STOPPED ? State::stopped : State::ended;
        if (Clock::now() >= deadline)
            return State::running;
        usleep(1000);
    }
}

void ChildProcess::signal(int number) const { kill(pid_, number); }

int ChildProcess::wait(Clock::time_point deadline) {
    while (!collected_) {
        const bool pastDeadline = Clock::now() >= deadline;
        if (pastDeadline && !killedAtDeadline_) {
            kill(pid_, SIGKILL);
            killedAtDeadline_ = true;
        }
        // Before a finite deadline the child is checked about once a millisecond; with no
        // deadline, or once SIGKILL has been sent, the call blocks.
        const bool block = pastDeadline || deadline == Clock::time_point::max();
        rusage usage{};
        const pid_t got = wait4(pid_, &status_, block ? 0 : WNOHANG, &usage);
        if (got == pid_) {
            collected_ = true;
            peakResidentKiB_ = usage.ru_maxrss;
        } else if (got < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        else if (got == 0)
            usleep(1000);
    }
    return status_;
}

} // namespace huecast::test
