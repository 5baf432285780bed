// The command line: huecast's own words (--version, --standby, --error-detail) and the command
// table's job for the rest.
#pragma once

#include "cli/Commands.h"

#include <string>
#include <vector>

namespace huecast {

// A command line's words after the program name, with --error-detail taken out: it counts
// wherever it stands, even after the word at fault, and on a line the parser refuses.
struct CommandWords {
    std::vector<std::string> words;
    int errorDetailCount = 0;

    bool errorDetail() const { return errorDetailCount > 0; }
};

CommandWords commandWords(std::vector<std::string> words);
CommandWords commandWords(int argc, const char* const* argv);

// version prints what this huecast is and offers; it loads no configuration. standby readies a
// process for a job that it then reads from standard input.
enum class LineKind { job, version, standby };

struct CommandLine {
    LineKind kind = LineKind::job;
    bool errorDetail = false;
    Job job; // for LineKind::job
};

// Throws bad_arguments for every line that cannot be run.
CommandLine parseCommandLine(const CommandWords& words);

} // namespace huecast
