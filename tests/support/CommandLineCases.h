// Command lines and what the parser makes of them, shared by the parser's unit tests and the
// black-box tests of the built binary.
#pragma once

#include "cli/Options.h"
#include "core/Failures.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace huecast {

// Readable Options in test failure messages.
void PrintTo(const Options& options, std::ostream* out);

namespace test {

struct CommandLineCase {
    std::vector<std::string> words; // after the program name
    // The refusal, or what the accepted line parses to.
    std::variant<const Failure*, Options> expected;
    // The line reads as expected only where descriptor 1 is open for writing, as it is for the
    // binary under test.
    bool needsWritableStdout = false;
};

void PrintTo(const CommandLineCase& c, std::ostream* out);

std::vector<CommandLineCase> refusedCommandLines();
std::vector<CommandLineCase> acceptedCommandLines();

} // namespace test
} // namespace huecast
