#include "Blackbox.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace huecast::test {

void expectSuccess(const ProcessResult& result, const std::string& what) {
    EXPECT_EQ(result.status, 0) << what << "\n" << result.err;
    EXPECT_EQ(result.signal, 0) << what;
    EXPECT_EQ(result.err, "") << what;
}

std::string toolOutput(const std::vector<std::string>& argv, const std::string& workingDirectory,
                       const std::vector<std::string>& environment) {
    ProcessOptions options;
    options.timeLimit = std::chrono::seconds(120);
    options.workingDirectory = workingDirectory;
    options.environment = environment;
    const ProcessResult run = runProgram(argv, options);
    EXPECT_EQ(run.status, 0) << commandText(argv) << "\n" << run.err;
    return run.out;
}

std::string missingPrograms(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (findOnPath(name).empty())
            return name + " is not on PATH";
    return {};
}

} // namespace huecast::test
