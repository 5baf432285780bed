// Private duplicates of the parent's standard output and error.
#include "core/StandardStreams.h"

#include "core/Error.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace huecast {

namespace {

int outDescriptor = 1;
// Read by the fatal-signal handler (writeStandardError), possibly on another thread.
std::atomic<int> errDescriptor{2};
std::FILE* outStream = nullptr;
bool isolated = false;
std::atomic<bool> errorLineClaimed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void isolateStandardStreams() {
    if (isolated)
        return;
    const int out = fcntl(1, F_DUPFD_CLOEXEC, 3); // -1 when the parent closed it
    const int err = fcntl(2, F_DUPFD_CLOEXEC, 3);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        if (out >= 0)
            close(out);
        if (err >= 0)
            close(err);
        return;
    }
    // The error line must never go to /dev/null, not even from a signal in between.
    errDescriptor.store(err);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2)
        close(null);
    outDescriptor = out;
    outStream = out >= 0 ? fdopen(out, "w") : nullptr;
    isolated = true;
}

int processDescriptor(int descriptor) {
    if (descriptor == 1)
        return outDescriptor;
    if (descriptor == 2)
        return errDescriptor.load();
    return descriptor;
}

std::FILE* standardOutput() { return isolated ? outStream : stdout; }

void writeOutputLine(std::string_view line) {
    std::FILE* out = standardOutput();
    if (!out || std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fflush(out) != 0)
        throw Error(failures::cannotWriteOutput).withOutput("stdout");
}

void writeStandardError(std::string_view text) {
    const int descriptor = errDescriptor.load();
    while (!text.empty()) {
        const ssize_t n = write(descriptor, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void claimErrorLine() {
    if (!errorLineClaimed.exchange(true))
        return;
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;)
        pause();
}

} // namespace huecast
