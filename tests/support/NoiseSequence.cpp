// Noise frames drawn from a seeded generator and written with the image fixtures.
#include "NoiseSequence.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace huecast::test {

// One generator runs through the whole frame, drawing red, green and blue of a pixel in turn, so a
// change to the size or the draw order changes the values that follow.
Pixels noise(int width, int height, unsigned seed, float low, float high) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(low, high);
    Pixels pixels{width, height, std::vector<float>(static_cast<size_t>(width * height * 3))};
    for (float& v : pixels.rgb)
        v = value(rng);
    return pixels;
}

void writePixels(const std::filesystem::path& path, const Pixels& pixels, OIIO::TypeDesc type,
                 const std::string& interopId) {
    OIIO::ImageSpec spec = rgbSpec(pixels.width, pixels.height, type);
    if (!interopId.empty())
        spec.attribute("colorInteropID", interopId);
    // The index matches the order noise() fills: in a frame 64 wide, green at x 2, y 1 is value
    // (64 + 2) * 3 + 1 = 199.
    writeImage(path.string(), spec, [&](int x, int y, int c) {
        return pixels.rgb[static_cast<size_t>((y * pixels.width + x) * 3 + c)];
    });
}

std::filesystem::path framePath(const std::filesystem::path& directory,
                                const NoiseSequence& sequence, int frame) {
    char name[256];
    const int length = std::snprintf(name, sizeof name, sequence.pattern.c_str(), frame);
    // snprintf returns the length the whole name needs, so 256 or more means it was cut and a
    // negative value that formatting failed. The check marks the test failed but the path is still
    // returned.
    EXPECT_TRUE(length > 0 && static_cast<size_t>(length) < sizeof name) << sequence.pattern;
    return directory / name;
}

std::vector<Pixels> writeNoiseSequence(const std::filesystem::path& directory,
                                       const NoiseSequence& sequence) {
    std::filesystem::create_directories(directory);
    std::vector<Pixels> frames;
    for (int i = 0; i < sequence.count; ++i) {
        // With seed 1 and first 10, frame 12 is drawn with seed 3.
        frames.push_back(noise(sequence.width, sequence.height,
                               sequence.seed + static_cast<unsigned>(i), sequence.low,
                               sequence.high));
        writePixels(framePath(directory, sequence, sequence.first + i), frames.back(),
                    sequence.type, sequence.interopId);
    }
    return frames;
}

} // namespace huecast::test
