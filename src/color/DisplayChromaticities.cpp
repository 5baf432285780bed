// The standards' own figures for each primaries part of an interop id.
#include "color/DisplayChromaticities.h"

#include "color/VideoSignal.h"

#include <string_view>
#include <utility>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

constexpr std::pair<std::string_view, Chromaticities> known[]{
    {"rec709", {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f}},
    {"rec2020", {0.708f, 0.292f, 0.170f, 0.797f, 0.131f, 0.046f, 0.3127f, 0.3290f}},
    {"p3d65", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.3127f, 0.3290f}},
    {"p3dci", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.314f, 0.351f}},
    {"p3d60", {0.680f, 0.320f, 0.265f, 0.690f, 0.150f, 0.060f, 0.32168f, 0.33767f}},
    {"ciexyzd65", {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.3127f, 0.3290f}},
};

} // namespace

std::optional<Chromaticities> displayChromaticities(const OCIO::ConstConfigRcPtr& config,
                                                    const char* display, const char* view) {
    const std::string spaceName = config->getResolvedDisplayViewColorSpaceName(display, view);
    if (spaceName.empty())
        throw OCIO::Exception("The configuration has no such display and view.");
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(spaceName.c_str());
    if (!space)
        return std::nullopt;
    const std::string_view primaries = interopPrimaries(space->getInteropID());
    for (const auto& [name, values] : known)
        if (name == primaries)
            return values;
    return std::nullopt;
}

} // namespace huecast
