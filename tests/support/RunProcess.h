// Runs the built huecast binary, or another program, as a child process and collects everything
// it says.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace huecast::test {

struct ProcessResult {
    int status = -1;   // exit status, or -1 when killed by a signal
    int signal = 0;    // the signal that ended it, if any
    std::string out;   // descriptor 1
    std::string err;   // descriptor 2
    std::string extra; // the progress pipe (descriptor 3) when requested

    // Killed for running past ProcessOptions::timeLimit.
    bool timedOut = false;
    // The most memory it had resident, in KiB.
    long peakResidentKiB = 0;
};

struct ProcessOptions {
    std::string input;             // fed to descriptor 0, which is then closed
    bool extraPipe = false;        // open descriptor 3 as a pipe whose output lands in extra
    bool closeStdout = false;      // start the child with descriptor 1 closed
    bool stdoutReaderGone = false; // descriptor 1 is a pipe whose read end is already closed
    bool extraReaderGone = false;  // descriptor 3 is a pipe whose read end is already closed
    std::string workingDirectory;  // empty: inherit
    // Past this the child is killed and the test fails, instead of hanging until ctest gives up.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(60);
    // Run as user and group 65534 (nobody) when the tests run as root, so that permission bits
    // keep the child out as they would keep out a user.
    bool unprivileged = false;
    // NAME=VALUE entries added to the child's environment, replacing inherited ones of that name.
    std::vector<std::string> environment;
    // A cgroup's process file the child enters before it starts (TestCgroup::processesFile).
    std::string cgroupProcesses;
    // Resource limits (RLIMIT_DATA and the like) set for the child alone.
    std::vector<std::pair<int, uint64_t>> resourceLimits;
    // The child runs on the first this many of this process's CPUs; 0: on all of them.
    unsigned cpus = 0;
    // Called once the child is blocked on a full standard output pipe (it has produced at
    // least a pipe's worth of output), before anything is read from it.
    std::function<void()> whenStdoutFull;
};

// Options for a run that may take long on a busy machine (a convert, a configuration read by the
// colour library's Python bindings, a video tool): two minutes, and input on standard input.
ProcessOptions longRun(std::string input = {});

// The path of the built binary.
std::string huecastBinary();

ProcessResult runHuecast(const std::vector<std::string>& args, const ProcessOptions& options = {});

// argv[0] is a path, or a name looked up on PATH.
ProcessResult runProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The words of a command line joined by spaces, for messages.
std::string commandText(const std::vector<std::string>& words);

// The error line the binary must write for a failure.
std::string errorLine(const std::string& code, const std::string& message);

} // namespace huecast::test
