// The built binary run in the background, for tests that act on it mid-run: wait until it stops
// at a chosen point, send it signals, and see how it ended.
#pragma once

#include "ChildProcess.h"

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

    pid_t pid() const { return child_.pid(); }

    // Waits until the run stops (SIGSTOP) or ends, for at most timeLimit; whether it is stopped.
    bool waitUntilStopped(std::chrono::milliseconds timeLimit = std::chrono::seconds(60)) const;

    void signal(int signalNumber) const { child_.signal(signalNumber); }

    // Waits until the run ends; its wait status.
    int wait() { return child_.wait(); }

private:
    ChildProcess child_; // a run still going is killed and collected with it
};

} // namespace huecast::test
