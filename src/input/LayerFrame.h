// One frame of an input, opened, its source space settled and its layer read as stored.
#pragma once

#include "input/SourceImage.h"

#include <OpenColorIO/OpenColorIO.h>
#include <OpenImageIO/imagebuf.h>

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

// What the command line says of the frames to read: which files, which layer, what source.
struct FrameChoice {
    std::optional<int32_t> firstFrame;
    std::optional<int32_t> lastFrame;
    std::string layer;         // empty: the default choice
    std::string srcColorSpace; // empty: each file's hint

    bool operator==(const FrameChoice&) const = default;
};

struct LayerFrame {
    OIIO::ImageBuf pixels;
    std::string sourceSpace;
};

// How the pixels are read: readLayerPixels (the data window as stored) or readFloatFrame (RGB
// over the display window, as convert reads it).
using PixelReader = OIIO::ImageBuf (*)(SourceImage& image);

// The frame at path, read by read. Fails as convert does for the same file: open, movie, source
// space, layer, pixels; the failure names the file and, for a frame of a sequence, its number.
LayerFrame readLayerFrame(const std::string& path, std::optional<int64_t> frameNumber,
                          const FrameChoice& choice, const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                          PixelReader read);

} // namespace huecast
