// Frames of uniform noise, in memory and as sequences of image files: inputs whose every pixel
// differs, so that a dither, a resize or a lost frame shows in the output.
#pragma once

#include <OpenImageIO/typedesc.h>

#include <filesystem>
#include <string>
#include <vector>

namespace huecast::test {

// Packed RGB floats, row by row, with the frame's size.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;
};

// width x height RGB values drawn uniformly from [low, high), in row order, by a generator seeded
// with seed: the same arguments give the same pixels.
Pixels noise(int width, int height, unsigned seed, float low = 0.0f, float high = 1.0f);

// Writes pixels as an RGB image whose file holds them as type; a non-empty interop id gives the
// file a source colour-space hint. Fails the test on error.
void writePixels(const std::filesystem::path& path, const Pixels& pixels,
                 OIIO::TypeDesc type = OIIO::TypeDesc::FLOAT, const std::string& interopId = {});

struct NoiseSequence {
    std::string pattern = "plate.%d.exr"; // each file's name, printf-style, from its frame number
    int first = 1;
    int count = 1;
    int width = 64;
    int height = 48;
    OIIO::TypeDesc type = OIIO::TypeDesc::FLOAT; // as the files hold the pixels
    float low = 0.0f;
    float high = 1.0f;
    unsigned seed = 1;          // frame first + i is drawn with seed + i
    std::string interopId = {}; // each file's colour-space hint; none when empty
};

// The path of one frame of the sequence inside directory.
std::filesystem::path framePath(const std::filesystem::path& directory,
                                const NoiseSequence& sequence, int frame);

// Writes frames first .. first + count - 1 into directory, creating it if missing, and returns
// their pixels as drawn (a file of a narrower type holds them rounded).
std::vector<Pixels> writeNoiseSequence(const std::filesystem::path& directory,
                                       const NoiseSequence& sequence);

} // namespace huecast::test
