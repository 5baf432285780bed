// Alternate signal stacks, so that a fatal-signal handler (cli/FatalSignals) still runs on a
// thread that overflowed its own stack.
#pragma once

// Whether this build handles fatal signals at all: 0 in sanitizer builds, which keep their own
// crash reports and signal stacks (HUECAST_SANITIZED comes from the build's HUECAST_SANITIZE
// option; the compilers' own marks catch other sanitized builds), 1 otherwise.
#if defined(HUECAST_SANITIZED) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HUECAST_FATAL_SIGNAL_HANDLERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define HUECAST_FATAL_SIGNAL_HANDLERS 0
#endif
#endif
#ifndef HUECAST_FATAL_SIGNAL_HANDLERS
#define HUECAST_FATAL_SIGNAL_HANDLERS 1
#endif

namespace huecast {

// Gives the calling thread an alternate signal stack for the rest of its life (an alternate
// stack is per thread, and new threads start without one). The executable calls it on the main
// thread and at the start of every other thread (cli/ThreadSignalStacks); repeated calls do
// nothing. Does nothing when HUECAST_FATAL_SIGNAL_HANDLERS is 0.
void useAlternateSignalStack();

} // namespace huecast
