// Every thread of the process starts with an alternate signal stack, the libraries' own pool
// threads included, so that a stack overflow on any of them still reaches the fatal-signal
// handler (cli/FatalSignals). New threads start without one and OpenImageIO and OpenEXR start
// theirs through std::thread, so thread creation itself is wrapped: this definition of
// pthread_create, in the executable, comes first in the dynamic linker's search and hands on to
// the C library's. Linked into the executable alone (not into a library a test might load), and
// left out of sanitizer builds, whose runtimes wrap pthread_create themselves.
#include "process/SignalStack.h"

#if HUECAST_FATAL_SIGNAL_HANDLERS
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>

namespace {

using StartRoutine = void* (*)(void*);
using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

struct ThreadStart {
    StartRoutine routine;
    void* argument;
};

extern "C" void* startWithSignalStack(void* data) {
    const ThreadStart start = *static_cast<ThreadStart*>(data);
    std::free(data);
    huecast::useAlternateSignalStack();
    return start.routine(start.argument);
}

CreateFunction libraryCreate() {
    static const auto create = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    return create;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              StartRoutine routine, void* argument) noexcept {
    const CreateFunction create = libraryCreate();
    if (!create)
        return EAGAIN;
    // malloc, not new: a failure is reported like the library's own, by the return value.
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (!start)
        return EAGAIN;
    *start = {routine, argument};
    const int result = create(thread, attributes, startWithSignalStack, start);
    if (result != 0)
        std::free(start);
    return result;
}

#endif
