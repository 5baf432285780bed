// Float OpenEXR files in an output directory, each put in place by one rename.
#pragma once

#include "input/FloatFrame.h"

#include <cstdint>
#include <string>

namespace huecast {

std::string exrFrameName(int32_t frameNumber);

// inputPath is the file the frame came from, empty for standard-input frames.
void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath);

} // namespace huecast
