// Talking to the built binary through pipes, one line at a time, with a time limit on each wait.
#include "PipedRun.h"

#include "RunProcess.h"

#include <sys/wait.h>

namespace huecast::test {

namespace {

ChildSpec pipedSpec(const std::vector<std::string>& args) {
    ChildSpec spec{{huecastBinary()}, {}, {}, false, {}, {}, {}};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    for (int fd = 0; fd < 3; ++fd)
        spec.fds[static_cast<size_t>(fd)].kind = Wire::Kind::pipe;
    return spec;
}

} // namespace

PipedRun::PipedRun(const std::vector<std::string>& args) : child_(pipedSpec(args)) {}

bool PipedRun::send(const std::string& text) {
    child_.feed(text);
    // No deadline applies here, unlike in readLine and finish, so a test's time limits do not
    // cover sending.
    child_.pump(Clock::time_point::max(), [&] { return child_.inputFed(); });
    return !child_.inputRefused();
}

std::optional<std::string> PipedRun::readLine(std::chrono::milliseconds timeLimit) {
    // A reference to the child's own buffer, so erasing a line below consumes it. With "a\nb"
    // buffered, "a\n" is returned and "b" stays for the next readLine or for finish.
    std::string& out = child_.output(1);
    const auto pumped = child_.pump(Clock::now() + timeLimit, [&] {
        return out.find('\n') != std::string::npos || !child_.reading(1);
    });
    const size_t end = out.find('\n');
    if (end == std::string::npos) {
        // Reached only without a whole line: a line that is there counts even if the wait ran out.
        // Once set, the flag stays set.
        timedOut_ = timedOut_ || pumped == ChildProcess::Pumped::timedOut;
        return std::nullopt;
    }
    std::string line = out.substr(0, end + 1);
    out.erase(0, end + 1);
    return line;
}

PipedRun::Ending PipedRun::finish(std::chrono::milliseconds timeLimit) {
    // One deadline covers both draining the output and waiting for the exit.
    const Clock::time_point deadline = Clock::now() + timeLimit;
    // Must precede the pump, since a child that reads to the end of its input would otherwise not
    // finish.
    child_.closeInputWhenFed();
    const bool drained = child_.pump(deadline) != ChildProcess::Pumped::timedOut;
    const int status = child_.wait(deadline);
    timedOut_ = timedOut_ || !drained || child_.killedAtDeadline();
    Ending ending;
    ending.restOfOutput = std::move(child_.output(1));
    ending.err = std::move(child_.output(2));
    if (WIFEXITED(status))
        ending.status = WEXITSTATUS(status);
    return ending;
}

} // namespace huecast::test
