// Only async-signal-safe calls in the handler: unlink, write of a pre-built line, _exit.
#include "cli/FatalSignals.h"

#if HUECAST_FATAL_SIGNAL_HANDLERS
#include "core/Failures.h"
#include "core/SignalCleanup.h"
#include "core/StandardStreams.h"

#include <csignal>
#include <string_view>
#include <unistd.h>
#endif

namespace huecast {

#if HUECAST_FATAL_SIGNAL_HANDLERS

namespace {

constexpr std::string_view fatalLine = failures::cannotProcessInput.line;

extern "C" void endOnFatalSignal(int) {
    runSignalCleanup();
    writeStandardError(fatalLine);
    _exit(3);
}

} // namespace

void installFatalSignalHandlers() {
    useAlternateSignalStack();

    struct sigaction action {};
    action.sa_handler = endOnFatalSignal;
    // A termination signal arriving meanwhile must not end the process another way.
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signalNumber, &action, nullptr);
}

#else

void installFatalSignalHandlers() {}

#endif

} // namespace huecast
