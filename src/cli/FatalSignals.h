// A crash inside a library still ends the run with the one designed error line.
#pragma once

#include "core/SignalStack.h" // HUECAST_FATAL_SIGNAL_HANDLERS

namespace huecast {

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT for the whole process. Each
// removes the temporary output file being written (core/SignalCleanup), writes the fixed
// input_error line to the parent's standard error and ends the process with status 3, with
// nothing else written. The handlers run on the thread's alternate signal stack where it has one
// (core/SignalStack), so that a stack overflow is caught too: call once at start, on the main
// thread, which gets one here. Does nothing in sanitizer builds.
void installFatalSignalHandlers();

} // namespace huecast
