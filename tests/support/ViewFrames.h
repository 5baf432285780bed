// The small frame the bake and preview tests show through a view, convert's and bake's runs on
// it, and how far two frames of display values are apart.
#pragma once

#include "TempDir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace huecast::test {

inline constexpr int viewFrameWidth = 64;
inline constexpr int viewFrameHeight = 40;

// Greys from deep shadow to far past white, saturated colours of every sixth of a degree of hue
// at several levels, a few negatives, and scene light: packed RGB of one view frame.
std::vector<float> viewTestPixels();

// RGB of an RGB OpenEXR file, through the image library.
std::vector<float> readExrRgb(const std::filesystem::path& path);

// convert's output for one view frame of these pixels as float OpenEXR, written into
// dir/output; words: the colour words and any others.
std::vector<float> convertedFrame(const TempDir& dir, const std::vector<std::string>& words,
                                  const std::vector<float>& pixels = viewTestPixels(),
                                  const std::string& output = "exact");

// The one line of a successful bake with these words.
nlohmann::json bakeLine(const std::vector<std::string>& words);

struct Difference {
    double maxFloat = 0;
    int codes8 = 0;
    int codes10 = 0;
    double maxCodes8 = 0; // unrounded, as bake reports it
};

Difference difference(const std::vector<float>& a, const std::vector<float>& b);

} // namespace huecast::test
