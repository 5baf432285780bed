/*
 * Runs a program to its end and gathers its output, its exit status or signal and its peak memory
 * into one result. runHuecast() puts the binary's path before the arguments and leaves the rest to
 * runProgram(), which feeds the input, pumps the pipes and then waits for the exit, all against a
 * single deadline.
 */
#include "RunProcess.h"

#include "ChildProcess.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace huecast::test {

std::string huecastBinary() { return HUECAST_BINARY; }

std::string commandText(const std::vector<std::string>& words) { return joined(words, " "); }

// Nothing is escaped here: quotes or backslashes in the message must come already written as JSON
// has them.
std::string errorLine(const std::string& code, const std::string& message) {
    return "{\"code\":\"" + code + "\",\"message\":\"" + message + "\"}\n";
}

ProcessOptions longRun(std::string input) {
    ProcessOptions options;
    options.input = std::move(input);
    options.timeLimit = std::chrono::seconds(120);
    return options;
}

ProcessResult runHuecast(const std::vector<std::string>& args, const ProcessOptions& options) {
    std::vector<std::string> argv{huecastBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, options);
}

ProcessResult runProgram(const std::vector<std::string>& argv, const ProcessOptions& options) {
    using Kind = Wire::Kind;
    ChildSpec spec{argv, options.environment,     options.workingDirectory, options.unprivileged,
                   {},   options.cgroupProcesses, options.resourceLimits,   options.cpus};
    spec.fds[0].kind = Kind::pipe;
    // closeStdout wins when stdoutReaderGone is set too.
    spec.fds[1].kind = options.closeStdout        ? Kind::closed
                       : options.stdoutReaderGone ? Kind::brokenPipe
                                                  : Kind::pipe;
    spec.fds[2].kind = Kind::pipe;
    if (options.extraPipe)
        spec.fds[3].kind = options.extraReaderGone ? Kind::brokenPipe : Kind::pipe;

    ChildProcess child(spec);
    child.feed(options.input);
    child.closeInputWhenFed();
    // Feeding, the wait for a full pipe, the callback and the pump all use up the same time limit.
    const Clock::time_point deadline = Clock::now() + options.timeLimit;
    if (options.whenStdoutFull && child.reading(1)) {
        child.waitUntilFull(1, deadline);
        // Once the deadline has passed the callback is skipped, and the pump below gets the
        // expired deadline.
        if (Clock::now() < deadline)
            options.whenStdoutFull();
    }
    const bool pumpTimedOut = child.pump(deadline) == ChildProcess::Pumped::timedOut;
    // The child may close its outputs and still run on; it gets only the time that is left.
    const int status = child.wait(deadline);

    ProcessResult result;
    result.out = std::move(child.output(1));
    result.err = std::move(child.output(2));
    result.extra = std::move(child.output(3));
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // The limit can pass while the pipes are still open, or after the child has closed them and
    // runs on, so both are asked.
    result.timedOut = pumpTimedOut || child.killedAtDeadline();
    result.peakResidentKiB = child.peakResidentKiB();
    // The failure is recorded without ending the test, so the caller still gets the output
    // collected so far.
    if (result.timedOut) {
        ADD_FAILURE() << commandText(argv) << " ran past its time limit of "
                      << options.timeLimit.count() << " ms and was killed";
    }
    return result;
}

} // namespace huecast::test
