// One line read from a descriptor without taking a byte past it, so that what follows stays for
// whoever reads the descriptor next (C stdio included).
#pragma once

#include <cstddef>
#include <string>

namespace huecast {

struct DescriptorLine {
    std::string text; // without its newline
    bool any = false; // false: the input ended before a byte of it
    bool tooLong = false;
};

// The bytes up to the first newline, which is taken and left out; at the end of input the bytes
// read so far. A read error counts as the end of input. A line longer than limit bytes is given
// up as soon as it passes the limit (tooLong, the text empty), without reading the rest of it.
// Reads ahead in blocks where the descriptor lets it look without taking (a pipe, a socket, a
// regular file), else a byte at a time.
DescriptorLine readDescriptorLine(int descriptor, size_t limit);

} // namespace huecast
