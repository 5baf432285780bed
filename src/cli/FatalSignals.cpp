// Only async-signal-safe calls in the handlers: atomic exchange, unlink, write of a pre-built
// line, signal disposition, raise and _exit.
#include "cli/FatalSignals.h"

#include "process/SignalCleanup.h"

#if HUECAST_FATAL_SIGNAL_HANDLERS
#include "core/Failures.h"
#include "core/StandardStreams.h"

#include <unistd.h>
#endif

#include <csignal>

namespace huecast {

namespace {

extern "C" void removePendingAndDie(int signalNumber) {
    runSignalCleanup();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

#if HUECAST_FATAL_SIGNAL_HANDLERS

constexpr const Failure& fatalFailure = failures::cannotProcessInput;

extern "C" void endOnFatalSignal(int) {
    claimErrorLine(); // a second faulting thread stops here
    runSignalCleanup();
    writeStandardError(fatalFailure.line);
    _exit(fatalFailure.status);
}

#endif

} // namespace

#if HUECAST_FATAL_SIGNAL_HANDLERS

void installFatalSignalHandlers() {
    useAlternateSignalStack();

    struct sigaction action{};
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

void installTerminationHandlers() {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current{};
        // A signal the parent chose to ignore stays ignored.
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            struct sigaction action{};
            action.sa_handler = removePendingAndDie;
            sigemptyset(&action.sa_mask);
            sigaction(signalNumber, &action, nullptr);
        }
    }
}

} // namespace huecast
