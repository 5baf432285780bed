// Help for people, from the command table: plain text for standard output, not a JSON line.
#pragma once

#include "cli/Commands.h"

#include <span>
#include <string>

namespace huecast {

// huecast's usage, each command's first, its commands with what each does, and its own words.
std::string programHelp(std::span<const CommandEntry> table);

// The command's usage, what it does and each of its words with its help line.
std::string commandHelp(const CommandEntry& command);

} // namespace huecast
