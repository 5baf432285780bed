// The progress line of each written frame, with the members the run's parts measured.
#pragma once

#include "convert/ConvertRequest.h"
#include "convert/ConvertedFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace huecast {

class ProgressLines {
public:
    // No lines when descriptor is negative. The members go into each line in the order given.
    ProgressLines(int32_t descriptor, size_t total,
                  std::vector<std::unique_ptr<ProgressMembers>> members);

    // Writes the line of a frame once it is written; throws cannot_write_output when the line
    // cannot be written whole.
    void written(const ConvertedFrame& frame, size_t index);

private:
    int32_t descriptor_;
    size_t total_;
    std::vector<std::unique_ptr<ProgressMembers>> members_;
};

// The lines a request asks for: a preview's LUT error on the first, then, for an HDR stream
// asked for them, each frame's light levels.
ProgressLines makeProgressLines(const ConvertRequest& request, size_t total);

} // namespace huecast
