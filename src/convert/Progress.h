// Progress lines on the descriptor the parent passed.
#pragma once

#include <cstdint>
#include <string>

namespace huecast {

std::string formatProgressLine(uint64_t frame, uint64_t total);

// One write of the whole line; true only when all of it was written.
bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total) noexcept;

} // namespace huecast
