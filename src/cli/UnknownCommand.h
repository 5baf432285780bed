// The answer to a line that names no command: one sentence that names every command of the table.
#pragma once

#include "cli/Commands.h"
#include "core/Failures.h"

#include <span>
#include <string>

namespace huecast {

// "Select probe, convert or config.": the commands in the table's order.
std::string selectCommandSentence(std::span<const CommandEntry> table);

// The failure with that sentence, with the code and status of every refused command line. Made
// once for each table and kept for the process, as the failure table's rows are, so that its line
// is whole before anything goes wrong.
const Failure& unknownCommand(std::span<const CommandEntry> table);

} // namespace huecast
