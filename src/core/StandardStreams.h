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

// Writes the whole line to standard output and flushes it, so that a reader has it at once;
// throws output_error when standard output does not take it all.
void writeOutputLine(std::string_view line);

// Writes the whole text to the parent's standard error; the result is ignored. Only calls write,
// so it is async-signal-safe.
void writeStandardError(std::string_view text);

// Claims the right to write the run's one error line: returns to the first caller only. A later
// caller (a fault on another thread while the entry reports a failure, or several threads
// faulting at once) waits here with every signal blocked until the first ends the process.
// Async-signal-safe.
void claimErrorLine();

} // namespace huecast
