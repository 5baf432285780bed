// A display's primaries by what its colour space says of itself, else by what it does.
#include "color/DisplayChromaticities.h"

#include "color/DisplayViewSpace.h"
#include "color/MeasuredDisplay.h"
#include "color/VideoSignal.h"

#include <string_view>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

// Finds the colour space the pair shows in, then gets its primaries in one of two ways: from the
// interop id it declares or, when that is empty, by measuring the space. An unknown pair throws in
// displayViewSpace before either is tried.
std::optional<Chromaticities> displayChromaticities(const OCIO::ConstConfigRcPtr& config,
                                                    const char* display, const char* view) {
    const std::string spaceName = displayViewSpace(config, display, view);
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(spaceName.c_str());
    if (!space)
        return std::nullopt;
    if (!*space->getInteropID()) {
        const std::optional<MeasuredDisplay> measured = measureDisplaySpace(config, spaceName);
        if (measured && measured->primaries)
            return measured->primaries->xy;
        return std::nullopt;
    }
    // A declared id that matches no standard gives none; it does not fall back to measuring.
    if (const StandardPrimaries* standard = findPrimaries(interopPrimaries(space->getInteropID())))
        return standard->xy;
    return std::nullopt;
}

} // namespace huecast
