// Starting, stopping and collecting a run of the binary in the background.
#include "BackgroundRun.h"

#include "RunProcess.h"

#include <gtest/gtest.h>

namespace huecast::test {

namespace {

ChildSpec backgroundSpec(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment,
                         const std::filesystem::path& errFile,
                         const std::filesystem::path& extraFile) {
    const auto fileOrNull = [](const std::filesystem::path& path) {
        return Wire::file(path.empty() ? "/dev/null" : path.string());
    };
    // The binary becomes argv[0] and args follow it, so callers pass only the words after the
    // program name. The empty braces inherit the working directory and set no cgroup or resource
    // limit.
    ChildSpec spec{{huecastBinary()}, environment, {}, false, {}, {}, {}};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    // Descriptors 0 to 3 in order. The child writes straight to files, so nothing has to be pumped
    // while it runs and no full pipe can block it.
    spec.fds = {Wire::file("/dev/null"), Wire::file("/dev/null"), fileOrNull(errFile),
                fileOrNull(extraFile)};
    return spec;
}

} // namespace

BackgroundRun::BackgroundRun(const std::vector<std::string>& args,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& errFile,
                             const std::filesystem::path& extraFile)
    : child_(backgroundSpec(args, environment, errFile, extraFile)) {}

bool BackgroundRun::waitUntilStopped(std::chrono::milliseconds timeLimit) const {
    switch (child_.waitUntilStoppedOrEnded(Clock::now() + timeLimit)) {
    case ChildProcess::State::stopped:
        return true;
    case ChildProcess::State::ended:
        return false;
    case ChildProcess::State::running:
        break;
    }
    // Only a run still going at the limit fails the test here; one that ended early returns false
    // quietly, for the caller to judge.
    ADD_FAILURE() << "the run neither stopped nor ended within " << timeLimit.count() << " ms";
    return false;
}

} // namespace huecast::test
