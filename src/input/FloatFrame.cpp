// Reads the selected layer of an image as float RGB covering its display window.
#include "input/FloatFrame.h"

#include "core/Error.h"

#include <OpenImageIO/imagebufalgo.h>

#include <cstddef>
#include <cstring>

namespace huecast {

namespace {

// Reads channels [first, first + count) of the whole data window into positions
// [position, position + count) of every pixel of the packed RGB buffer.
bool readChannels(SourceImage& image, const OIIO::ImageSpec& header, int subimage, int first,
                  int count, float* pixels, int position) {
    const auto width = static_cast<uint32_t>(header.width);
    const auto height = static_cast<uint32_t>(header.height);
    const OIIO::stride_t pixelStride = 12;
    const OIIO::stride_t rowStride = pixelStride * header.width;
    auto* base = reinterpret_cast<std::byte*>(pixels) + 4 * position;
    const OIIO::image_span<std::byte> span(base, static_cast<uint32_t>(count), width, height, 1, 4,
                                           pixelStride, rowStride, rowStride * header.height, 4);
    return image.input->read_image(subimage, 0, first, first + count, OIIO::TypeDesc::FLOAT, span);
}

// The library's own zero fill aborts the process when the allocation failed; filling here
// lets callers see the missing pixels and report them.
FloatFrame makeZeroedBuffer(const OIIO::ImageSpec& spec) {
    FloatFrame buffer(spec, OIIO::InitializePixels::No);
    if (void* pixels = buffer.localpixels())
        std::memset(pixels, 0, spec.image_bytes());
    return buffer;
}

} // namespace

FloatFrame makeFloatFrame(int width, int height) {
    return makeZeroedBuffer(OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT));
}

FloatFrame readFloatFrame(SourceImage& image) {
    if (image.ambiguous)
        throw Error::badArguments("Select an RGB layer for this image.");
    const ImageLayer& layer = image.selectedLayer();
    const OIIO::ImageSpec& header = image.selectedSpec();
    if (header.deep || header.depth != 1 || !layer.isRgbComplete())
        throw Error::inputError("Select a flat RGB layer.");

    FloatFrame frame = makeFloatFrame(header.width, header.height);
    float* pixels = framePixels(frame);
    if (!pixels)
        throw Error::inputError("Cannot allocate the image.");

    bool ok;
    if (layer.green == layer.red + 1 && layer.blue == layer.green + 1) {
        ok = readChannels(image, header, layer.subimage, layer.red, 3, pixels, 0);
    } else {
        ok = readChannels(image, header, layer.subimage, layer.red, 1, pixels, 0) &&
             readChannels(image, header, layer.subimage, layer.green, 1, pixels, 1) &&
             readChannels(image, header, layer.subimage, layer.blue, 1, pixels, 2);
    }
    if (!ok) {
        (void)image.input->geterror();
        throw Error::inputError("Cannot read the image pixels.");
    }

    if (header.x == header.full_x && header.y == header.full_y &&
        header.width == header.full_width && header.height == header.full_height)
        return frame;

    frame.set_origin(header.x, header.y, 0);
    const OIIO::ROI display(header.full_x, header.full_x + header.full_width, header.full_y,
                            header.full_y + header.full_height, header.full_z,
                            header.full_z + header.full_depth, 0, 3);
    // The cut goes into a buffer allocated here, so that a failed allocation is reported.
    FloatFrame cut = makeZeroedBuffer(OIIO::ImageSpec(display, OIIO::TypeDesc::FLOAT));
    if (!framePixels(cut) || !OIIO::ImageBufAlgo::cut(cut, frame, display) || cut.has_error()) {
        (void)cut.geterror();
        throw Error::inputError("Cannot read the display window.");
    }
    return cut;
}

} // namespace huecast
