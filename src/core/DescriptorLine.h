// One line read from a descriptor without taking a byte past it, so that what follows stays for
// whoever reads the descriptor next (C stdio included).
#pragma once

#include <optional>
#include <string>

namespace huecast {

// The bytes up to the first newline, which is taken and left out; at the end of input the bytes
// read so far, or none when there were none. A read error counts as the end of input.
std::optional<std::string> readDescriptorLine(int descriptor);

} // namespace huecast
