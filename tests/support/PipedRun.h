// The built binary run with pipes on standard input and output, for tests that talk to it: send
// a line, wait for the answer, send the next.
#pragma once

#include "Pipe.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace huecast::test {

class PipedRun {
public:
    // Standard error goes into a pipe that finish() drains.
    explicit PipedRun(const std::vector<std::string>& args);
    // A run still going is killed and collected.
    ~PipedRun();
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;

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
    Pipe in_;
    Pipe out_;
    Pipe err_;
    pid_t pid_ = -1;
    std::string pending_; // read from standard output, not yet handed out
    bool timedOut_ = false;
};

} // namespace huecast::test
