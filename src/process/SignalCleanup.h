// The one temporary output file that a process ended by a signal must remove: shared by the
// termination handlers (process/PendingFile) and the fatal-signal handlers (cli/FatalSignals).
#pragma once

#include <filesystem>

namespace huecast {

// Names the file to remove if a signal ends the process after this call, replacing any earlier
// name (at most one temporary file exists at a time). Not for use inside a signal handler, and
// from one thread at a time (the one writing output); the handler may run on any thread.
void registerSignalCleanup(const std::filesystem::path& path);

// After this call a signal removes nothing. Not for use inside a signal handler.
void clearSignalCleanup();

// Removes the registered file, if any. Async-signal-safe: for signal handlers.
void runSignalCleanup() noexcept;

} // namespace huecast
