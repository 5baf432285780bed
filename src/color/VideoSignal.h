// The video signal a display colour space carries, in the names an encoder takes.
#pragma once

#include "core/YuvFormat.h"

#include <OpenColorIO/OpenColorIO.h>

#include <optional>
#include <string>
#include <string_view>

namespace huecast {

// ffmpeg's names for color_primaries, color_trc and color_range, and the matrix the stream is
// encoded with; an empty name is one the configuration does not say.
struct VideoSignal {
    std::string primaries;
    std::string transfer;
    YuvMatrix matrix = YuvMatrix::bt709;
    std::string range;
    bool operator==(const VideoSignal&) const = default;
};

// The primaries part of a display colour interop id ("rec709" of "srgb_rec709_display"); empty
// for an id of another form.
std::string_view interopPrimaries(std::string_view interopId);

// ffmpeg's name for the matrix (its colorspace option).
std::string_view matrixName(YuvMatrix matrix);

// The signal of a display colour space with this colour interop id ("pq_rec2020_display",
// namespaced ids such as "ocio:..." included). The matrix is BT.2020 non-constant-luminance
// for Rec.2020 primaries and BT.709 otherwise, the range always limited: that is how huecast
// encodes.
VideoSignal videoSignalOfInteropId(std::string_view interopId);

// The signal of a 10-bit stream of the display/view, or none when its colour space is not
// one a video stream carries: scene-referred, data, or an encoding other than SDR or HDR video
// (extended-range edr-video). Throws the library's exception for an unknown display or view.
std::optional<VideoSignal> displayVideoSignal(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                              const char* display, const char* view);

// The same for the display colour space a view resolves to, by its name.
std::optional<VideoSignal> spaceVideoSignal(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                            const std::string& spaceName);

// The signal of a stream of this format of the display/view; none when the format refuses the
// display (10 bits of one no video stream carries). The 8-bit stream is always encoded with
// BT.709's matrix, carrying the display's primaries and transfer where its signal is known.
// Throws the library's exception for an unknown display or view.
std::optional<VideoSignal> streamVideoSignal(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                             const char* display, const char* view,
                                             YuvFormat format);

// The same from the display's signal, as displayVideoSignal gives it.
std::optional<VideoSignal> streamVideoSignal(const std::optional<VideoSignal>& displaySignal,
                                             YuvFormat format);

// Where a stream's chroma samples sit, in ffmpeg's word (chroma_sample_location): each is the
// average of a 2x2 block, so it lies at the block's centre.
inline constexpr std::string_view chromaLocation = "center";

} // namespace huecast
