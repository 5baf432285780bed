// The commands of huecast as peers: each row a command word and the function that runs it.
#pragma once

#include "cli/Options.h"

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <string_view>

namespace huecast {

struct CommandEntry {
    Command command;
    std::string_view word;
    // Builds the command's own request from the parsed line and runs it; returns the exit status.
    int (*run)(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config);
};

// The commands that work on a colour configuration, in the order --version lists them.
const std::array<CommandEntry, 3>& commandTable();

// The row of a command; every command but version has one.
const CommandEntry& commandEntry(Command command);

} // namespace huecast
