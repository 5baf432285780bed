// The values option words take: integers, sizes, descriptors.
#pragma once

#include "core/FrameSize.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace huecast {

int32_t parseInteger(const std::string& text);
FrameSize parseFrameSize(const std::string& text);
bool isWritableDescriptor(int descriptor);
// A finite decimal number, at least 0; throws notALimit.
double parseLimit(const std::string& text);

// Adds NAME=VALUE (split at the first "="; NAME not empty, VALUE may be) to the context variables;
// refuses a NAME already there.
void addContextVariable(std::vector<std::pair<std::string, std::string>>& variables,
                        const std::string& text);

} // namespace huecast
