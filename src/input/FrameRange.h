// The frame range a command line gives: both ends or neither, the last not before the first.
#pragma once

#include <cstdint>
#include <optional>

namespace huecast {

// Throws bad_arguments naming the end at fault.
void checkFrameRange(const std::optional<int32_t>& first, const std::optional<int32_t>& last);

} // namespace huecast
