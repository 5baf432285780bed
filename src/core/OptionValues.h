// The values option words take: integers, sizes, descriptors.
#pragma once

#include "core/FrameSize.h"

#include <cstdint>
#include <string>

namespace huecast {

int32_t parseInteger(const std::string& text);
FrameSize parseFrameSize(const std::string& text);
bool isWritableDescriptor(int descriptor);

} // namespace huecast
