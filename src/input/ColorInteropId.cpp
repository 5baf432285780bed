// Chromaticities to colour interop identifier, with a fallback for OpenEXR before 3.5.
#include "input/ColorInteropId.h"

#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/OpenEXRConfig.h>

#include <cmath>

#if OPENEXR_VERSION_MAJOR > 3 || (OPENEXR_VERSION_MAJOR == 3 && OPENEXR_VERSION_MINOR >= 5)
// Names the linear colour space that a set of OpenEXR chromaticities describes. This macro picks
// one of two definitions of the same function: a call into OpenEXR, or a search through a table of
// known primaries. Callers see one signature either way.
#define HUECAST_EXR_HAS_INTEROP_ID 1
#endif

namespace huecast {

#ifdef HUECAST_EXR_HAS_INTEROP_ID

bool chromaticitiesToInteropId(const Imf::Chromaticities& chroma, std::string& id,
                               float tolerance) {
    return Imf::chromaticitiesToColorInteropID(chroma, id, tolerance);
}

#else

namespace {

// Each pair holds the CIE x coordinate first and y second, the order in which near compares them.
struct KnownPrimaries {
    const char* id;
    float red[2], green[2], blue[2], white[2];
};

constexpr float d65[2] = {0.3127f, 0.3290f};
constexpr float aces[2] = {0.32168f, 0.33767f};

// The linear scene-referred identifiers with defined primaries and white points.
constexpr KnownPrimaries knownPrimaries[] = {
    {"lin_rec709_scene", {0.64f, 0.33f}, {0.30f, 0.60f}, {0.15f, 0.06f}, {d65[0], d65[1]}},
    {"lin_ap0_scene", {0.7347f, 0.2653f}, {0.0f, 1.0f}, {0.0001f, -0.077f}, {aces[0], aces[1]}},
    {"lin_ap1_scene", {0.713f, 0.293f}, {0.165f, 0.830f}, {0.128f, 0.044f}, {aces[0], aces[1]}},
    {"lin_p3d65_scene", {0.680f, 0.320f}, {0.265f, 0.690f}, {0.150f, 0.060f}, {d65[0], d65[1]}},
    {"lin_rec2020_scene", {0.708f, 0.292f}, {0.170f, 0.797f}, {0.131f, 0.046f}, {d65[0], d65[1]}},
    {"lin_adobergb_scene", {0.64f, 0.33f}, {0.21f, 0.71f}, {0.15f, 0.06f}, {d65[0], d65[1]}},
};

// The limit applies to x and y separately and is inclusive. With a tolerance of 0.001, an ACES
// white x of 0.32168 does not pass for D65's 0.3127, as they differ by about 0.009.
bool near(const float (&expected)[2], const Imath::V2f& actual, float tolerance) {
    return std::fabs(actual.x - expected[0]) <= tolerance &&
           std::fabs(actual.y - expected[1]) <= tolerance;
}

} // namespace

bool chromaticitiesToInteropId(const Imf::Chromaticities& chroma, std::string& id,
                               float tolerance) {
    // All four points must agree: lin_rec709_scene and lin_adobergb_scene share red, blue and
    // white and differ in green alone. The first match wins, and id is left untouched when there
    // is none.
    for (const KnownPrimaries& known : knownPrimaries) {
        if (near(known.red, chroma.red, tolerance) && near(known.green, chroma.green, tolerance) &&
            near(known.blue, chroma.blue, tolerance) &&
            near(known.white, chroma.white, tolerance)) {
            id = known.id;
            return true;
        }
    }
    return false;
}

#endif

} // namespace huecast
