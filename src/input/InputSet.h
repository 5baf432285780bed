// Turning the input path into the ordered list of frame files.
#pragma once

#include "cli/CommandLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace huecast {

struct InputFrame {
    int32_t frameNumber = 0;
    std::string path;
};

using InputSet = std::vector<InputFrame>;

InputSet resolveInput(const Options& options);

// printf's %0*d of (width, value): the only spelling a frame number may have in a name.
std::string canonicalFrameText(int32_t value, int width);

} // namespace huecast
