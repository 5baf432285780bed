// Progress lines on the descriptor the parent passed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace huecast {

std::string formatProgressLine(uint64_t frame, uint64_t total);

// One write of the whole line; true only when all of it was written.
bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total) noexcept;

// The same line with more members (",\"name\":value..."), before its closing brace.
bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total, std::string_view members);

} // namespace huecast
