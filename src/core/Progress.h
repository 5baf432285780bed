// Progress lines on the descriptor the parent passed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace huecast {

// extra: members that follow "of" inside the object, each with its leading comma; empty for none.
std::string formatProgressLine(uint64_t frame, uint64_t total, std::string_view extra = {});

// One write of the whole line; true only when all of it was written.
bool writeProgressLine(int descriptor, uint64_t frame, uint64_t total,
                       std::string_view extra = {}) noexcept;

// The line of a run asked for progress lines on descriptor (-1: none asked, nothing written);
// throws cannotWriteOutput naming --progress-fd when the line is not all written.
void writeRunProgress(int32_t descriptor, uint64_t frame, uint64_t total,
                      std::string_view extra = {});

} // namespace huecast
