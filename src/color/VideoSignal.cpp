// Colour interop ids name transfer and primaries as "<transfer>_<primaries>_display"; each part
// maps to the name ffmpeg gives the same standard, where it has one.
#include "color/VideoSignal.h"

#include <array>
#include <utility>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Names = std::array<std::pair<std::string_view, std::string_view>, 6>;

constexpr Names primariesNames{{
    {"rec709", "bt709"},
    {"rec2020", "bt2020"},
    {"p3d65", "smpte432"},
    {"p3dci", "smpte431"},
    {"p3d60", ""},
    {"ciexyzd65", ""},
}};

// Rec.1886's gamma 2.4 is what bt709-tagged video is shown with.
constexpr Names transferNames{{
    {"srgb", "iec61966-2-1"},
    {"g24", "bt709"},
    {"g22", "gamma22"},
    {"pq", "smpte2084"},
    {"hlg", "arib-std-b67"},
    {"lin", "linear"},
}};

std::string_view lookUp(const Names& names, std::string_view key) {
    for (const auto& [id, name] : names)
        if (id == key)
            return name;
    return {};
}

} // namespace

std::string_view matrixName(YuvMatrix matrix) {
    return matrix == YuvMatrix::bt2020nc ? "bt2020nc" : "bt709";
}

namespace {

struct InteropParts {
    std::string_view transfer;
    std::string_view primaries;
};

InteropParts interopParts(std::string_view interopId) {
    if (const auto colon = interopId.rfind(':'); colon != std::string_view::npos)
        interopId.remove_prefix(colon + 1);
    InteropParts parts;
    constexpr std::string_view suffix = "_display";
    const auto underscore = interopId.find('_');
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

VideoSignal videoSignalOfInteropId(std::string_view interopId) {
    const auto [transfer, primaries] = interopParts(interopId);
    VideoSignal signal;
    signal.primaries = lookUp(primariesNames, primaries);
    signal.transfer = lookUp(transferNames, transfer);
    signal.matrix = primaries == "rec2020" ? YuvMatrix::bt2020nc : YuvMatrix::bt709;
    signal.range = "tv";
    return signal;
}

std::optional<VideoSignal> displayVideoSignal(const OCIO::ConstConfigRcPtr& config,
                                              const char* display, const char* view) {
    // Aliases of the display and view resolve as the display/view transform resolves them.
    const std::string spaceName = config->getResolvedDisplayViewColorSpaceName(display, view);
    if (spaceName.empty())
        throw OCIO::Exception("The configuration has no such display and view.");
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(spaceName.c_str());
    if (!space || space->isData() ||
        space->getReferenceSpaceType() != OCIO::REFERENCE_SPACE_DISPLAY)
        return std::nullopt;
    const std::string_view encoding = space->getEncoding();
    if (!encoding.empty() && encoding != "sdr-video" && encoding != "hdr-video")
        return std::nullopt;
    return videoSignalOfInteropId(space->getInteropID());
}

std::optional<VideoSignal> streamVideoSignal(const OCIO::ConstConfigRcPtr& config,
                                             const char* display, const char* view,
                                             YuvFormat format) {
    std::optional<VideoSignal> signal = displayVideoSignal(config, display, view);
    if (format != YuvFormat::yuv420p)
        return signal;
    VideoSignal eightBit = signal.value_or(VideoSignal{});
    eightBit.matrix = YuvMatrix::bt709;
    eightBit.range = "tv";
    return eightBit;
}

} // namespace huecast
