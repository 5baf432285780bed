// Formats and writes {"frame":N,"of":T} lines.
#include "core/Progress.h"

#include "core/Error.h"
#include "core/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <unistd.h>

namespace huecast {

namespace {

// With equal sizes, the casts to size_t in formatInto lose no digits.
static_assert(sizeof(size_t) == sizeof(uint64_t), "progress numbers are printed as %zu");

// The line's length in buffer, or -1 when formatting failed.
int formatInto(char (&buffer)[64], uint64_t frame, uint64_t total) {
    const int length = std::snprintf(buffer, sizeof buffer, "{\"frame\":%zu,\"of\":%zu}\n",
                                     static_cast<size_t>(frame), static_cast<size_t>(total));
    // snprintf returns the length the full text needs, so a result of 64 or more means it was cut.
    // Two 20-digit numbers make 57 characters, which fit.
    return length < 0 || length >= static_cast<int>(sizeof buffer) ? -1 : length;
}

} // namespace

// An empty result means formatting failed; writeProgressLine then writes nothing.
std::string formatProgressLine(uint64_t frame, uint64_t total, std::string_view extra) {
    char buffer[64];
    const int length = formatInto(buffer, frame, total);
    if (length < 0)
        return std::string();
    if (extra.empty())
        return std::string(buffer, static_cast<size_t>(length));
    // The members go in before the closing brace and newline.
    return std::string(buffer, static_cast<size_t>(length) - 2).append(extra).append("}\n");
}

bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total,
                       std::string_view extra) noexcept {
    std::string line;
    // The function is noexcept, so an allocation failure escaping here would end the process; it
    // becomes false instead.
    try {
        line = formatProgressLine(frame, total, extra);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (line.empty())
        return false;
    // Progress asked for on 1 or 2 must reach the parent's stream, not the /dev/null put in its
    // place.
    const int fd = processDescriptor(descriptor);
    ssize_t written;
    // EINTR means no byte was written, so trying again cannot repeat part of a line.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A short write counts as failure and the rest is not sent.
    return written == static_cast<ssize_t>(line.size());
}

void writeRunProgress(int32_t descriptor, uint64_t frame, uint64_t total, std::string_view extra) {
    // A negative descriptor stops the test before any write, so a run without progress cannot fail
    // here.
    if (descriptor >= 0 && !writeProgressLine(descriptor, frame, total, extra))
        throw Error(failures::cannotWriteOutput)
            .withOption("--progress-fd", std::to_string(descriptor))
            .withOutput("progress");
}

} // namespace huecast
