// Turning the input path into the ordered list of frame files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace huecast {

struct InputFrame {
    int32_t frameNumber = 0;
    std::string path;
};

using InputSet = std::vector<InputFrame>;

// What resolution needs: the input path, an optional frame range (both or neither, last >= first)
// and whether a sequence may have gaps when no range is given.
struct InputRequest {
    std::string path;
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    bool gapsAllowed = false;
};

InputSet resolveInput(const InputRequest& request);

// The files of an input and the frame numbers it covers: a range's ends, else the first and the
// last file found (a single file is frame 0). Frames in between may have no file; none found at
// all is noMatchingFrames.
struct FrameSpan {
    InputSet frames;
    int64_t first = 0;
    int64_t last = 0;
};
FrameSpan resolveFrameSpan(const InputRequest& request);

// The frame numbers between the first and the last frame that have no file: the first of them in
// ascending order, at most limit, and how many there are in all.
struct MissingFrames {
    std::vector<int32_t> first;
    int64_t count = 0;
};
MissingFrames findMissingFrames(const InputSet& frames, size_t limit);

// printf's %0*d of (width, value): the only spelling a frame number may have in a name.
std::string canonicalFrameText(int32_t value, int width);

// A file name split around its frame-number placeholder; width 0 for %d.
struct SequencePattern {
    std::string prefix;
    std::string suffix;
    int width = 0;
};

// The pattern of a file name, or nothing when the name holds no placeholder; throws when it
// holds more than one.
std::optional<SequencePattern> parseSequencePattern(const std::string& fileName);

// The frame number a file name stands for under the pattern, when its number is spelled the
// canonical way.
std::optional<int32_t> matchFrameName(const SequencePattern& pattern, std::string_view name);

} // namespace huecast
