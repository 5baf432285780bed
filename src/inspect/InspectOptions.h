// The words of inspect's command line.
#pragma once

#include "core/OptionRow.h"
#include "inspect/InspectRequest.h"

namespace huecast {

const CommandOptions<InspectRequest>& inspectOptions();

// "X,Y" of two non-negative integers; throws notAPoint naming the word.
PixelPoint parsePixelPoint(const std::string& text);

} // namespace huecast
