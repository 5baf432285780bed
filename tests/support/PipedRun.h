// The built binary run with pipes on standard input and output, for tests that talk to it: send
// a line, wait for the answer, send the next.
#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace huecast::test {

class PipedRun {
public:
    // Standard error goes into a pipe whose whole text finish() returns.
    explicit PipedRun(const std::vector<std::string>& args);

    // Writes all of text to the child's standard input; false when the child has stopped reading.
    bool send(const std::string& text);

    // The next line of standard output, newline included, once it is whole; none when the
    // output ends first or timeLimit passes (then timedOut() is true).
    std::optional<std::string> readLine(std::chrono::milliseconds timeLimit);
    bool timedOut() const { return timedOut_; }

    struct Ending {
        int status = -1;          // exit status, or -1 when a signal ended the run
        std::string restOfOutput; // standard output after the last line read
        std::string err;
    };
    // Closes standard input and waits for the run to end, for at most timeLimit; past it the
    // child is killed.
    Ending finish(std::chrono::milliseconds timeLimit);

private:
    ChildProcess child_; // a run still going is killed and collected with it
    bool timedOut_ = false;
};

} // namespace huecast::test
