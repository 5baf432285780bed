/*
 * Wraps runs of huecast and of other programs in the checks that black-box tests share. The
 * helpers start a program through runHuecast or runProgram and read the status, signal and
 * captured output from the ProcessResult. The checks are EXPECT ones, so a failure marks the test
 * and the helper still returns to its caller.
 */
#include "Blackbox.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

namespace huecast::test {

void expectSuccess(const ProcessResult& result, const std::string& what) {
    EXPECT_EQ(result.status, 0) << what << "\n" << result.err;
    EXPECT_EQ(result.signal, 0) << what;
    EXPECT_EQ(result.err, "") << what;
}

void expectOutputErrorWhenStdoutIsLost(const std::vector<std::string>& args) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "standard output closed" : "standard output reader gone");
        ProcessOptions options;
        // Exactly one of the two faults is set in each pass.
        options.closeStdout = closed;
        options.stdoutReaderGone = !closed;
        const ProcessResult r = runHuecast(args, options);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, errorLine("output_error", "Cannot write the output."));
    }
}

ProcessResult probe(const std::string& input, const std::vector<std::string>& extra) {
    // input goes directly after probe, where the parser takes any word but --inputs-from as the
    // input.
    std::vector<std::string> args{"probe", input, "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHuecast(args);
}

std::string progressLines(int done, int total) {
    std::string lines;
    for (int frame = 1; frame <= done; ++frame)
        lines += "{\"frame\":" + std::to_string(frame) + ",\"of\":" + std::to_string(total) + "}\n";
    return lines;
}

std::string toolOutput(const std::vector<std::string>& argv, const std::string& workingDirectory,
                       const std::vector<std::string>& environment) {
    ProcessOptions options = longRun();
    options.workingDirectory = workingDirectory;
    options.environment = environment;
    const ProcessResult run = runProgram(argv, options);
    // A failed tool still returns whatever it had written, so callers may receive partial text.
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
