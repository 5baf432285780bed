// Formats and writes {"frame":N,"of":T} lines.
#include "convert/Progress.h"

#include "core/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace huecast {

namespace {

// The casts to size_t below lose nothing only while both types have the same width.
static_assert(sizeof(size_t) == sizeof(uint64_t), "progress numbers are printed as %zu");

// The line's length in buffer, or -1 when formatting failed.
int formatInto(char (&buffer)[64], uint64_t frame, uint64_t total) {
    // Two 20-digit numbers give the longest line: 9 + 20 + 6 + 20 + 2 = 57 characters, 58 with the
    // NUL, so 64 is enough. Longer fixed text needs a new count.
    const int length = std::snprintf(buffer, sizeof buffer, "{\"frame\":%zu,\"of\":%zu}\n",
                                     static_cast<size_t>(frame), static_cast<size_t>(total));
    // snprintf returns the length it wanted, so a value of 64 or more means the line was cut.
    return length < 0 || length >= static_cast<int>(sizeof buffer) ? -1 : length;
}

} // namespace

std::string formatProgressLine(uint64_t frame, uint64_t total) {
    char buffer[64];
    const int length = formatInto(buffer, frame, total);
    return length < 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
}

namespace {

bool writeWhole(int descriptor, const char* line, size_t length) noexcept {
    const int fd = processDescriptor(descriptor);
    ssize_t written;
    do {
        // Repeated only when a signal interrupted it before any byte went out. A short write is
        // not continued; it makes the result false.
        written = ::write(fd, line, length);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(length);
}

} // namespace

// Formats on the stack without building a string, which lets it be noexcept; the overload with
// members allocates and may throw.
bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total) noexcept {
    char buffer[64];
    const int length = formatInto(buffer, frame, total);
    return length >= 0 && writeWhole(descriptor, buffer, static_cast<size_t>(length));
}

bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total, std::string_view members) {
    std::string line = formatProgressLine(frame, total);
    // A failed format arrives as an empty string, for which size() - 2 would wrap around.
    if (line.size() < 2)
        return false;
    // With {"frame":1,"of":24} and its newline the size is 20, so members go in at index 18, where
    // the brace stands. They must bring their own leading comma; empty members leave the line as
    // it was.
    line.insert(line.size() - 2, members); // before "}\n"
    return writeWhole(descriptor, line.data(), line.size());
}

} // namespace huecast
