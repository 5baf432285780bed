// Keeps whatever the libraries print on their own away from the parent's standard output
// and standard error: after isolation descriptors 1 and 2 lead to /dev/null, and the
// system's own output goes through private duplicates of the originals.
#pragma once

#include <cstdio>
#include <string_view>

namespace huecast {

// Call once, after the command line is parsed and before any library is used.
void isolateStandardStreams();

// The descriptor to write to for a descriptor number the parent gave us (1 and 2 map to the
// private duplicates once isolated; others are unchanged).
int processDescriptor(int descriptor);

// The buffered stream on the parent's standard output; null when it was closed at start.
std::FILE* standardOutput();

// Writes the whole text to the parent's standard error; the result is ignored. Only calls write,
// so it is async-signal-safe (cli/FatalSignals relies on this).
void writeStandardError(std::string_view text);

} // namespace huecast
