// What this huecast is and can do, for an application deciding what to offer.
#pragma once

#include "cli/Commands.h"

#include <span>
#include <string>

namespace huecast {

// One JSON line: huecast's version, the versions of the libraries the process loaded, and its
// commands.
std::string versionLine(std::span<const CommandEntry> table = commandTable());

} // namespace huecast
