// The built binary run in the background, for tests that act on it mid-run: wait until it stops
// at a chosen point, send it signals, and see how it ended.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace huecast::test {

class BackgroundRun {
public:
    // Standard input and output on /dev/null; standard error and descriptor 3 into errFile and
    // extraFile, or /dev/null when empty. environment as in ProcessOptions.
    explicit BackgroundRun(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {},
                           const std::filesystem::path& errFile = {},
                           const std::filesystem::path& extraFile = {});
    // A run still going is killed and collected.
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    pid_t pid() const { return pid_; }

    // Waits until the run stops (SIGSTOP) or ends, for at most timeLimit; whether it is stopped.
    bool waitUntilStopped(std::chrono::milliseconds timeLimit = std::chrono::seconds(60)) const;

    void signal(int signalNumber) const;

    // Waits until the run ends; its wait status.
    int wait();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

} // namespace huecast::test
