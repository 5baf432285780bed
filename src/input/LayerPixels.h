// The selected layer's own values, as stored, for the commands that measure rather than show them.
#pragma once

#include "input/SourceImage.h"

#include <OpenImageIO/imagebuf.h>

#include <cstdint>

namespace huecast {

// Float R, G, B and, when the layer has one, A, over the image's data window (its origin where
// the file puts it), with the display window as the full window: pixels outside the data window
// read as 0. Refuses what readFloatFrame refuses, with the same failures.
OIIO::ImageBuf readLayerPixels(SourceImage& image);

// The memory of the frame readLayerPixels gives for the selected layer (stored values that are
// not float are held beside it, at their own size, while they are widened).
uint64_t layerPixelBytes(const SourceImage& image);

} // namespace huecast
