// Colour interop ids name transfer and primaries as "<transfer>_<primaries>_display"; each part
// maps to the name ffmpeg gives the same standard, where it has one.
#include "color/VideoSignal.h"

#include "color/DisplayViewSpace.h"
#include "color/MeasuredDisplay.h"
#include "color/Standards.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// The standard's own name, or empty for a word no standard has.
template <class Standard> std::string_view nameOf(const Standard* standard) {
    return standard ? standard->name : std::string_view();
}

} // namespace

std::string_view matrixName(YuvMatrix matrix) {
    return matrix == YuvMatrix::bt2020nc ? "bt2020nc" : "bt709";
}

namespace {

// Both are views into the id that was split, so they are valid only while its characters are.
struct InteropParts {
    std::string_view transfer;
    std::string_view primaries;
};

// Drops any namespace up to the last colon, then splits at the first underscore; whatever lies
// between that and the suffix is the primaries. Both parts stay empty when the id does not have
// this form.
InteropParts interopParts(std::string_view interopId) {
    if (const auto colon = interopId.rfind(':'); colon != std::string_view::npos)
        interopId.remove_prefix(colon + 1);
    InteropParts parts;
    constexpr std::string_view suffix = "_display";
    const auto underscore = interopId.find('_');
    // The last test demands an underscore ahead of the suffix's own. "pq_rec2020_display" has 18
    // characters and its first underscore at 2, below 18 - 8, so the parts are "pq" and the 7
    // characters of "rec2020". In "rec709_display" the first underscore is at 6, not below 14 - 8,
    // so nothing is split.
    if (interopId.ends_with(suffix) && underscore != std::string_view::npos &&
        underscore < interopId.size() - suffix.size()) {
        parts.transfer = interopId.substr(0, underscore);
        parts.primaries =
            interopId.substr(underscore + 1, interopId.size() - suffix.size() - underscore - 1);
    }
    return parts;
}

} // namespace

std::string_view interopPrimaries(std::string_view interopId) {
    return interopParts(interopId).primaries;
}

// Unknown words leave their name empty instead of failing, and the matrix is bt709 for anything
// but rec2020. "srgb_p3d65_display" gives smpte432 and iec61966-2-1 with the bt709 matrix.
VideoSignal videoSignalOfInteropId(std::string_view interopId) {
    const auto [transfer, primaries] = interopParts(interopId);
    VideoSignal signal;
    signal.primaries = nameOf(findPrimaries(primaries));
    signal.transfer = nameOf(findTransfer(transfer));
    signal.matrix = primaries == "rec2020" ? YuvMatrix::bt2020nc : YuvMatrix::bt709;
    signal.range = "tv";
    return signal;
}

std::optional<VideoSignal> displayVideoSignal(const OCIO::ConstConfigRcPtr& config,
                                              const char* display, const char* view) {
    const std::string spaceName = displayViewSpace(config, display, view);
    return spaceVideoSignal(config, spaceName);
}

std::optional<VideoSignal> spaceVideoSignal(const OCIO::ConstConfigRcPtr& config,
                                            const std::string& spaceName) {
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(spaceName.c_str());
    // Only display-referred colour has a video signal; scene-referred and data spaces give none.
    if (!space || space->isData() ||
        space->getReferenceSpaceType() != OCIO::REFERENCE_SPACE_DISPLAY)
        return std::nullopt;
    const std::string_view encoding = space->getEncoding();
    // An absent encoding is let through, since a space need not declare one; a declared encoding
    // must be one of the two video kinds.
    if (!encoding.empty() && encoding != "sdr-video" && encoding != "hdr-video")
        return std::nullopt;
    // A declared id settles the matter even when its words are unknown: the names are then empty
    // and no measurement is made.
    if (*space->getInteropID())
        return videoSignalOfInteropId(space->getInteropID());
    // A space that does not name itself is measured: what it does is what it is.
    VideoSignal signal = videoSignalOfInteropId("");
    // Starts from empty names, the bt709 matrix and tv range, and replaces only what was matched.
    // A space with Rec.2020 primaries and an unusual curve gets bt2020 and its matrix but an empty
    // transfer. A matched standard that ffmpeg has no name for leaves its name empty too.
    if (const std::optional<MeasuredDisplay> measured = measureDisplaySpace(config, spaceName)) {
        if (measured->primaries) {
            signal.primaries = measured->primaries->name;
            signal.matrix = measured->primaries->interopWord == "rec2020" ? YuvMatrix::bt2020nc
                                                                          : YuvMatrix::bt709;
        }
        if (measured->transfer)
            signal.transfer = measured->transfer->name;
    }
    return signal;
}

std::optional<VideoSignal> streamVideoSignal(const OCIO::ConstConfigRcPtr& config,
                                             const char* display, const char* view,
                                             YuvFormat format) {
    return streamVideoSignal(displayVideoSignal(config, display, view), format);
}

// For formats other than yuv420p the signal passes unchanged or is withheld; a missing transfer
// alone does not withhold it.
std::optional<VideoSignal> streamVideoSignal(const std::optional<VideoSignal>& signal,
                                             YuvFormat format) {
    if (format != YuvFormat::yuv420p) {
        // The matrix follows the primaries: without them no tag could say how it was encoded.
        if (signal && signal->primaries.empty())
            return std::nullopt;
        return signal;
    }
    // This format gets a signal even when the view has none. Known primaries and transfer carry
    // over, while the matrix and range are fixed whatever the display space says.
    VideoSignal eightBit = signal.value_or(VideoSignal{});
    eightBit.matrix = YuvMatrix::bt709;
    eightBit.range = "tv";
    return eightBit;
}

} // namespace huecast
