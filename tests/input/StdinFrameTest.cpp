// Raw planar float frames (planes G, B, R) read from a stream.
#include "input/StdinFrame.h"

#include "ExpectError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::expectError;

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// A read-only stream over a copy of the floats (or their first byteCount bytes).
class Stream {
public:
    explicit Stream(const std::vector<float>& values, size_t byteCount = SIZE_MAX)
        : bytes_(reinterpret_cast<const char*>(values.data()),
                 std::min(byteCount, values.size() * sizeof(float))) {
        // fmemopen refuses a zero-sized buffer; an empty stream is a file with nothing in it.
        file_.reset(bytes_.empty() ? std::tmpfile() : fmemopen(bytes_.data(), bytes_.size(), "rb"));
    }
    std::FILE* get() const { return file_.get(); }

private:
    std::string bytes_;
    File file_;
};

uint32_t bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float fromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::vector<float> pixelsOf(const FloatFrame& frame) {
    const float* p = framePixels(frame);
    const auto& spec = frame.spec();
    return {p, p + static_cast<size_t>(spec.width) * static_cast<size_t>(spec.height) * 3};
}

TEST(ReadStdinFloatFrame, PlanesGreenBlueRedBecomeRgbPixels) {
    const float g0 = 1, g1 = 2, b0 = 3, b1 = 4, r0 = 5, r1 = 6;
    Stream in({g0, g1, b0, b1, r0, r1});
    ASSERT_TRUE(in.get());
    const FloatFrame frame = readStdinFloatFrame({2, 1}, in.get());
    const OIIO::ImageSpec& spec = frame.spec();
    EXPECT_EQ(spec.width, 2);
    EXPECT_EQ(spec.height, 1);
    EXPECT_EQ(spec.nchannels, 3);
    EXPECT_EQ(spec.format, OIIO::TypeDesc::FLOAT);
    EXPECT_EQ(spec.x, 0);
    EXPECT_EQ(spec.y, 0);
    EXPECT_EQ(spec.full_width, 2);
    EXPECT_EQ(spec.full_height, 1);
    EXPECT_EQ(spec.channelnames, (std::vector<std::string>{"R", "G", "B"}));
    EXPECT_EQ(spec.alpha_channel, -1);
    EXPECT_EQ(pixelsOf(frame), (std::vector<float>{r0, g0, b0, r1, g1, b1}));
}

TEST(ReadStdinFloatFrame, SamplesPassBitForBit) {
    const std::vector<uint32_t> bits{
        bitsOf(std::numeric_limits<float>::quiet_NaN()),
        0x7fc12345u, // NaN with a payload
        0xffc00001u, // negative NaN
        bitsOf(std::numeric_limits<float>::infinity()),
        bitsOf(-std::numeric_limits<float>::infinity()),
        bitsOf(-0.0f),
        0x00000001u, // smallest subnormal
        bitsOf(std::numeric_limits<float>::max()),
        bitsOf(-1.0e30f),
    };
    // A 3x1 frame takes 9 samples: plane G, then B, then R.
    std::vector<float> stream;
    for (uint32_t b : bits)
        stream.push_back(fromBits(b));
    Stream in(stream);
    const FloatFrame frame = readStdinFloatFrame({3, 1}, in.get());
    const std::vector<float> pixels = pixelsOf(frame);
    const size_t channelOfPlane[] = {1, 2, 0};
    for (size_t plane = 0; plane < 3; ++plane)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(bitsOf(pixels[3 * i + channelOfPlane[plane]]), bits[plane * 3 + i])
                << "plane " << plane << " pixel " << i;
}

TEST(ReadStdinFloatFrame, FramesBackToBackThenEnd) {
    // Two 3x2 frames; sample k of the stream has the value k.
    std::vector<float> stream(2 * 3 * 2 * 3);
    for (size_t k = 0; k < stream.size(); ++k)
        stream[k] = static_cast<float>(k);
    Stream in(stream);
    const size_t count = 6;
    for (size_t frameIndex = 0; frameIndex < 2; ++frameIndex) {
        SCOPED_TRACE(frameIndex);
        const FloatFrame frame = readStdinFloatFrame({3, 2}, in.get());
        const std::vector<float> pixels = pixelsOf(frame);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = frameIndex * count * 3 + i;
            EXPECT_EQ(pixels[3 * i + 0], static_cast<float>(at + 2 * count)) << i; // third plane
            EXPECT_EQ(pixels[3 * i + 1], static_cast<float>(at)) << i;             // first plane
            EXPECT_EQ(pixels[3 * i + 2], static_cast<float>(at + count)) << i;     // second plane
        }
    }
    expectError([&] { readStdinFloatFrame({3, 2}, in.get()); }, "The float frame is incomplete.",
                "input_error", 3);
}

TEST(ReadStdinFloatFrame, StreamEndingInsideAFrame) {
    const std::vector<float> frame(2 * 2 * 3, 0.5f); // one 2x2 frame is 48 bytes
    // Empty, inside each plane, on each plane boundary, and one byte short of the end.
    for (size_t bytes : {0u, 3u, 4u, 16u, 20u, 32u, 40u, 47u}) {
        SCOPED_TRACE(bytes);
        Stream in(frame, bytes);
        ASSERT_TRUE(in.get());
        expectError([&] { readStdinFloatFrame({2, 2}, in.get()); },
                    "The float frame is incomplete.", "input_error", 3);
    }
    Stream whole(frame);
    EXPECT_EQ(pixelsOf(readStdinFloatFrame({2, 2}, whole.get())), frame);
}

} // namespace
} // namespace huecast
