// The video standards huecast names: primaries with their chromaticities, and transfers with
// their curves, each under the colour interop id's word and ffmpeg's name.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace huecast {

// Red, green, blue and white, x then y of each.
using Chromaticities = std::array<float, 8>;

struct StandardPrimaries {
    std::string_view interopWord; // "rec709" of "srgb_rec709_display"
    std::string_view name;        // ffmpeg's color_primaries; empty where ffmpeg has none
    Chromaticities xy;
};

struct StandardTransfer {
    std::string_view interopWord; // "pq" of "pq_rec2020_display"
    std::string_view name;        // ffmpeg's color_trc; empty where ffmpeg has none
    // Display light, 0 to 1 of the display's peak, of a code value from 0 to 1.
    double (*light)(double code);
};

std::span<const StandardPrimaries> standardPrimaries();
std::span<const StandardTransfer> standardTransfers();
// The standard of this interop word ("rec709", "pq"), or null.
const StandardPrimaries* findPrimaries(std::string_view interopWord);
const StandardTransfer* findTransfer(std::string_view interopWord);

// SMPTE ST 2084's light in cd/m² of a code value, and BT.2100 HLG's on a 1000 cd/m² display of
// one channel given the scene luminance of its pixel (the OOTF's gamma 1.2 applies to it).
double pqNits(double code);
double hlgSceneLight(double code);
inline constexpr double hlgPeakNits = 1000.0;

} // namespace huecast
