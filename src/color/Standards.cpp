// The published figures of ITU-R BT.709, BT.2020, BT.2100, SMPTE EG 432-1, RP 431-2, ST 2084 and
// IEC 61966-2-1.
#include "color/Standards.h"

#include <algorithm>
#include <cmath>

namespace huecast {

namespace {

constexpr float d65x = 0.3127f, d65y = 0.3290f;

// The three P3 entries differ in white alone, so a match has to compare white as well as the
// primaries.
constexpr StandardPrimaries primaries[]{
    {"rec709", "bt709", {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, d65x, d65y}},
    {"rec2020", "bt2020", {0.708f, 0.292f, 0.170f, 0.797f, 0.131f, 0.046f, d65x, d65y}},
    {"p3d65", "smpte432", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, d65x, d65y}},
    {"p3dci", "smpte431", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.314f, 0.351f}},
    {"p3d60", "", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.32168f, 0.33767f}},
    {"ciexyzd65", "", {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, d65x, d65y}},
};

double srgbLight(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double gamma24(double v) { return std::pow(v, 2.4); }
double gamma22(double v) { return std::pow(v, 2.2); }
double gamma26(double v) { return std::pow(v, 2.6); }
// Scaled by PQ's 10,000 cd/m² ceiling so that code 1 gives 1, as for the other curves of the
// table.
double pqLight(double v) { return pqNits(v) / 10000.0; }
// In a grey pixel each channel equals the scene luminance, so the OOTF reduces to a power of 1.2.
// Code 0.5 gives scene light 1/12 and display light of about 0.051.
double hlgGreyLight(double v) { return std::pow(hlgSceneLight(v), 1.2); }
double linearLight(double v) { return v; }

// Rec.1886's gamma 2.4 is what bt709-tagged video is shown with.
constexpr StandardTransfer transfers[]{
    {"srgb", "iec61966-2-1", srgbLight}, {"g24", "bt709", gamma24},
    {"g22", "gamma22", gamma22},         {"g26", "", gamma26},
    {"pq", "smpte2084", pqLight},        {"hlg", "arib-std-b67", hlgGreyLight},
    {"lin", "linear", linearLight},
};

} // namespace

// The spans view constant tables that live as long as the process, so pointers to their entries
// can be kept and returned freely.
std::span<const StandardPrimaries> standardPrimaries() { return primaries; }
std::span<const StandardTransfer> standardTransfers() { return transfers; }

namespace {

// An empty word finds nothing, because no entry has an empty interop word; ids that could not be
// split rely on this to end up without a standard.
template <class Standard>
const Standard* find(std::span<const Standard> standards, std::string_view interopWord) {
    for (const Standard& standard : standards)
        if (standard.interopWord == interopWord)
            return &standard;
    return nullptr;
}

} // namespace

const StandardPrimaries* findPrimaries(std::string_view interopWord) {
    return find(standardPrimaries(), interopWord);
}
const StandardTransfer* findTransfer(std::string_view interopWord) {
    return find(standardTransfers(), interopWord);
}

// The clamp bounds the result to 0 to 10,000 cd/m², and the max keeps the base of the last power
// from going negative near black, where it would give NaN. Code 0 gives 0, code 0.5 about 92, and
// code 1 the full 10,000.
double pqNits(double code) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(std::clamp(code, 0.0, 1.0), 1 / m2);
    return 10000.0 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// The square and the exponential piece meet at code 0.5, where both give 1/12; code 1 gives 1. The
// offset c is derived from a so that they join there.
double hlgSceneLight(double code) {
    constexpr double a = 0.17883277, b = 1 - 4 * a;
    const double c = 0.5 - a * std::log(4 * a);
    const double v = std::clamp(code, 0.0, 1.0);
    return v <= 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
}

} // namespace huecast
