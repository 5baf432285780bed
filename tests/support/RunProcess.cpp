#include "RunProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace huecast::test {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

std::string huecastBinary() { return HUECAST_BINARY; }

std::string errorLine(const std::string& code, const std::string& message) {
    return "{\"code\":\"" + code + "\",\"message\":\"" + message + "\"}\n";
}

ProcessResult runHuecast(const std::vector<std::string>& args, const ProcessOptions& options) {
    signal(SIGPIPE, SIG_IGN); // a child that stops reading must not end the test run
    Pipe in, out, err, extra;
    std::vector<std::string> argvStrings{huecastBinary()};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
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
        execv(argv[0], argv.data());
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

    if (options.whenStdoutFull && out.read >= 0) {
        const int capacity = fcntl(out.read, F_GETPIPE_SZ);
        int queued = 0;
        while (ioctl(out.read, FIONREAD, &queued) == 0 && queued < capacity &&
               waitpid(pid, nullptr, WNOHANG) == 0)
            usleep(1000);
        options.whenStdoutFull();
    }

    // Feed stdin and drain the outputs together so that no side blocks the other.
    ProcessResult result;
    size_t fed = 0;
    fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (options.input.empty())
        closeFd(in.write);
    std::string* sinks[] = {&result.out, &result.err, &result.extra};
    int* sources[] = {&out.read, &err.read, &extra.read};
    for (;;) {
        std::vector<pollfd> fds;
        if (in.write >= 0)
            fds.push_back({in.write, POLLOUT, 0});
        for (int* fd : sources)
            if (*fd >= 0)
                fds.push_back({*fd, POLLIN, 0});
        if (fds.empty())
            break;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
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
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

} // namespace huecast::test
