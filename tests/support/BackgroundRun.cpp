// Starting, stopping and collecting a run of the binary in the background.
#include "BackgroundRun.h"

#include "RunProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace huecast::test {

namespace {

// Opens path (or /dev/null) for writing in the child as descriptor target.
void redirect(const char* path, int target) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, target) < 0)
        _exit(126);
    if (fd != target)
        close(fd);
}

} // namespace

BackgroundRun::BackgroundRun(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& errFile,
                             const std::filesystem::path& extraFile) {
    std::vector<std::string> all{huecastBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp = childEnvironment(environment);
    const std::string err = errFile.empty() ? "/dev/null" : errFile.string();
    const std::string extra = extraFile.empty() ? "/dev/null" : extraFile.string();

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        redirect(err.c_str(), 2);
        redirect(extra.c_str(), 3);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

BackgroundRun::~BackgroundRun() {
    if (!ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool BackgroundRun::waitUntilStopped(std::chrono::milliseconds timeLimit) const {
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    for (;;) {
        siginfo_t info{};
        // Not collected: an ended run keeps its status for wait().
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) !=
            0)
            return false;
        if (info.si_pid == pid_)
            return info.si_code == CLD_STOPPED;
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "the run neither stopped nor ended within " << timeLimit.count()
                          << " ms";
            return false;
        }
        usleep(1000);
    }
}

void BackgroundRun::signal(int signalNumber) const { kill(pid_, signalNumber); }

int BackgroundRun::wait() {
    if (!ended_ && waitpid(pid_, &status_, 0) == pid_)
        ended_ = true;
    return status_;
}

} // namespace huecast::test
