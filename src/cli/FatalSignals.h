// Signals that end a run: a crash inside a library still ends it with the one designed error line,
// and a termination signal still removes the temporary output file.
#pragma once

#include "process/SignalStack.h" // HUECAST_FATAL_SIGNAL_HANDLERS

namespace huecast {

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT for the whole process. The
// first thread to fault removes the temporary output file being written (core/SignalCleanup),
// writes the fixed input_error line to the parent's standard error and ends the process with
// status 3; a thread that faults meanwhile, or after the entry has written its own error line,
// writes nothing and waits for the end. The handlers run on the thread's alternate signal stack
// (core/SignalStack; every thread of the executable gets one when it starts), so that a stack
// overflow is caught too. Call once at start, on the main thread. Does nothing in sanitizer
// builds.
void installFatalSignalHandlers();

// Installs handlers for SIGTERM, SIGINT and SIGHUP, unless the parent left them ignored: each
// removes the temporary output file being written, then ends the process by the same signal.
void installTerminationHandlers();

} // namespace huecast
