// Talking to the built binary through pipes, one line at a time, with a time limit on each wait.
#include "PipedRun.h"

#include "RunProcess.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace huecast::test {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Reads what is there into text; false at the end of the stream or on an error.
bool readSome(int fd, std::string& text) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        text.append(buffer, static_cast<size_t>(n));
    return n > 0 || (n < 0 && errno == EINTR);
}

} // namespace

PipedRun::PipedRun(const std::vector<std::string>& args) {
    signal(SIGPIPE, SIG_IGN); // a child that stops reading must not end the test run
    for (const Pipe* p : {&in_, &out_, &err_})
        if (p->read < 0)
            throw std::runtime_error("pipe failed");
    std::vector<std::string> words;
    std::vector<char*> argv = huecastArgv(args, words);
    std::vector<char*> envp = childEnvironment({});

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        signal(SIGPIPE, SIG_DFL);
        dup2(in_.read, 0);
        dup2(out_.write, 1);
        dup2(err_.write, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    in_.closeRead();
    out_.closeWrite();
    err_.closeWrite();
}

PipedRun::~PipedRun() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool PipedRun::send(const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = write(in_.write, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> PipedRun::readLine(std::chrono::milliseconds timeLimit) {
    const Clock::time_point deadline = Clock::now() + timeLimit;
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd p{out_.read, POLLIN, 0};
        const int ready = poll(&p, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut_ = true;
            return std::nullopt;
        }
        if (ready < 0 || !readSome(out_.read, pending_))
            return std::nullopt;
    }
}

PipedRun::Ending PipedRun::finish(std::chrono::milliseconds timeLimit) {
    in_.closeWrite();
    const Clock::time_point deadline = Clock::now() + timeLimit;
    Ending ending;
    ending.restOfOutput = std::move(pending_);
    pending_.clear();
    std::string* sinks[] = {&ending.restOfOutput, &ending.err};
    int* sources[] = {&out_.read, &err_.read};
    while (out_.read >= 0 || err_.read >= 0) {
        std::vector<pollfd> fds;
        for (int* fd : sources)
            if (*fd >= 0)
                fds.push_back({*fd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut_ = ready == 0;
            break;
        }
        for (const pollfd& p : fds)
            for (size_t i = 0; i < 2; ++i)
                if (p.revents && p.fd == *sources[i] && !readSome(p.fd, *sinks[i])) {
                    if (i == 0)
                        out_.closeRead();
                    else
                        err_.closeRead();
                }
    }
    if (timedOut_)
        kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status))
        ending.status = WEXITSTATUS(status);
    return ending;
}

} // namespace huecast::test
