#include "RunProcess.h"

#include "Pipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace huecast::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uid_t nobody = 65534;

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Whether the child has not ended yet; an ended child is left to be collected with its status.
bool running(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

// Milliseconds until the deadline, rounded up, for poll.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

} // namespace

std::vector<char*> childEnvironment(const std::vector<std::string>& extra) {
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

std::string huecastBinary() { return HUECAST_BINARY; }

std::vector<char*> huecastArgv(const std::vector<std::string>& args,
                               std::vector<std::string>& words) {
    words = {huecastBinary()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

std::string errorLine(const std::string& code, const std::string& message) {
    return "{\"code\":\"" + code + "\",\"message\":\"" + message + "\"}\n";
}

ProcessResult runHuecast(const std::vector<std::string>& args, const ProcessOptions& options) {
    signal(SIGPIPE, SIG_IGN); // a child that stops reading must not end the test run
    Pipe in, out, err, extra;
    for (const Pipe* p : {&in, &out, &err, &extra})
        if (p->read < 0)
            throw std::runtime_error("pipe failed");
    std::vector<std::string> words;
    std::vector<char*> argv = huecastArgv(args, words);
    std::vector<char*> envp = childEnvironment(options.environment);

    const bool dropRoot = options.unprivileged && geteuid() == 0;

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        if (dropRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(126);
        dup2(in.read, 0);
        if (options.closeStdout)
            close(1);
        else
            dup2(out.write, 1);
        dup2(err.write, 2);
        if (options.extraPipe)
            dup2(extra.write, 3);
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    closeFd(extra.write);
    if (options.stdoutReaderGone)
        closeFd(out.read);
    if (!options.extraPipe || options.extraReaderGone)
        closeFd(extra.read);

    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    bool timedOut = false;
    const auto stop = [&] {
        kill(pid, SIGKILL);
        timedOut = true;
    };

    if (options.whenStdoutFull && out.read >= 0) {
        const int capacity = fcntl(out.read, F_GETPIPE_SZ);
        int queued = 0;
        while (ioctl(out.read, FIONREAD, &queued) == 0 && queued < capacity && running(pid) &&
               Clock::now() < deadline)
            usleep(1000);
        if (Clock::now() < deadline)
            options.whenStdoutFull();
        else
            stop();
    }

    // Feed stdin and drain the outputs together so that no side blocks the other.
    ProcessResult result;
    size_t fed = 0;
    fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (options.input.empty())
        closeFd(in.write);
    std::string* sinks[] = {&result.out, &result.err, &result.extra};
    int* sources[] = {&out.read, &err.read, &extra.read};
    while (!timedOut) {
        std::vector<pollfd> fds;
        if (in.write >= 0)
            fds.push_back({in.write, POLLOUT, 0});
        for (int* fd : sources)
            if (*fd >= 0)
                fds.push_back({*fd, POLLIN, 0});
        if (fds.empty())
            break;
        const int ready = poll(fds.data(), fds.size(), millisecondsLeft(deadline));
        if (ready == 0)
            stop();
        if (ready <= 0) {
            if (ready < 0 && errno == EINTR)
                continue;
            break;
        }
        for (const pollfd& p : fds) {
            if (!p.revents)
                continue;
            if (p.fd == in.write) {
                const ssize_t n =
                    write(in.write, options.input.data() + fed, options.input.size() - fed);
                if (n > 0)
                    fed += static_cast<size_t>(n);
                if (n < 0 && errno != EAGAIN)
                    closeFd(in.write);
                if (fed == options.input.size())
                    closeFd(in.write);
                continue;
            }
            for (size_t i = 0; i < 3; ++i) {
                if (p.fd != *sources[i])
                    continue;
                char buffer[65536];
                const ssize_t n = read(p.fd, buffer, sizeof buffer);
                if (n > 0)
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                else
                    closeFd(*sources[i]);
            }
        }
    }
    closeFd(in.write);
    // The child may close its outputs and still run on; it gets only the time that is left.
    int status = 0;
    pid_t ended = 0;
    while (ended != pid) {
        ended = waitpid(pid, &status, timedOut ? 0 : WNOHANG);
        if (ended < 0 && errno != EINTR)
            throw std::runtime_error("waitpid failed");
        if (ended == 0 && Clock::now() >= deadline)
            stop();
        else if (ended == 0)
            usleep(1000);
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.timedOut = timedOut;
    if (timedOut) {
        std::string line;
        for (const std::string& a : args)
            line += " " + a;
        ADD_FAILURE() << "huecast" << line << " ran past its time limit of "
                      << options.timeLimit.count() << " ms and was killed";
    }
    return result;
}

} // namespace huecast::test
