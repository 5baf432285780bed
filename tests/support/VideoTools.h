// ffmpeg and ffprobe as independent readers of huecast's video streams and of the movies made
// from them.
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace huecast::test {

// A test that runs ffmpeg and ffprobe, skipped where either is missing, with a temporary directory
// of its own.
class VideoToolsTest : public testing::Test {
protected:
    void SetUp() override;
    TempDir dir;
};

// The filter graph that makes ffmpeg read a 4:2:0 10-bit stream of width x height as planar G, B,
// R floats (gbrpf32le), undoing the YCbCr matrix zimgMatrix (zimg's name: "709", "2020_ncl") and
// the limited range. zimg (zscale) does it in float; swscale's float output is about 0.4% short
// here. Each chroma plane is upsampled alone, by repetition at exactly twice its size and
// cropped, because swscale stretches an odd frame's (W+1)/2 chroma samples over W pixels.
std::string tenBitDecodeGraph(int width, int height, const std::string& zimgMatrix);

// ffprobe's fields of the first video stream of file (codec_name, pix_fmt and the colour
// tags color_primaries, color_transfer, color_space, color_range), by name.
std::map<std::string, std::string> probeStream(const std::string& file,
                                               const std::string& workingDirectory = {});

// Only the colour tags of ffprobe's fields.
std::map<std::string, std::string> colorTags(std::map<std::string, std::string> fields);

// Tags given as "PRIMARIES TRANSFER MATRIX RANGE" (as tests/support/display_signal.py prints
// them), named as ffprobe names its fields; none for anything else.
std::map<std::string, std::string> colorTagsOf(const std::string& tags);

} // namespace huecast::test
