// One heap block per thread, given back (after the kernel is told) when the thread ends.
#include "process/SignalStack.h"

#if HUECAST_FATAL_SIGNAL_HANDLERS
#include <csignal>
#include <cstdlib>
#endif

namespace huecast {

#if HUECAST_FATAL_SIGNAL_HANDLERS

namespace {

// Room for the handler and for the dynamic linker's first resolution of the calls it makes.
constexpr size_t stackSize = 64 * 1024;

class AlternateStack {
public:
    AlternateStack() : memory_(std::malloc(stackSize)) {
        if (!memory_)
            return;
        stack_t stack{};
        stack.ss_sp = memory_;
        stack.ss_size = stackSize;
        if (sigaltstack(&stack, nullptr) != 0) {
            std::free(memory_);
            memory_ = nullptr;
        }
    }
    ~AlternateStack() {
        if (!memory_)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory_);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    void* memory_;
};

} // namespace

void useAlternateSignalStack() { thread_local const AlternateStack stack; }

#else

void useAlternateSignalStack() {}

#endif

} // namespace huecast
