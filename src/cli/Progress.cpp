// Formats and writes {"frame":N,"of":T} lines.
#include "cli/Progress.h"

#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace huecast {

// Formats one JSON line and sends it to a descriptor, returning false unless the whole line was
// written.
static_assert(sizeof(size_t) == sizeof(uint64_t), "progress numbers are printed as %zu");

std::string formatProgressLine(uint64_t frame, uint64_t total) {
    // Two 20-digit numbers make 57 characters, 58 with the terminator, so every uint64_t pair
    // fits.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "{\"frame\":%zu,\"of\":%zu}\n",
                                     static_cast<size_t>(frame), static_cast<size_t>(total));
    if (length < 0 || length >= static_cast<int>(sizeof buffer))
        return {};
    return {buffer, static_cast<size_t>(length)};
}

bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total) {
    const std::string line = formatProgressLine(frame, total);
    if (line.empty())
        return false;
    const int fd = processDescriptor(descriptor);
    ssize_t written;
    // A signal can interrupt the write before any byte is sent; only that error is retried.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A partial write counts as failure, and its remainder is not sent.
    return written == static_cast<ssize_t>(line.size());
}

} // namespace huecast
