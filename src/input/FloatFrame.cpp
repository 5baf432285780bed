// Reads the selected layer of an image as float RGB covering its display window.
#include "input/FloatFrame.h"

#include "core/Error.h"
#include "input/WidenedRows.h"

#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace huecast {

namespace {

// Reads channels [first, first + count) of the whole data window, as values of the given type,
// into positions [position, position + count) of every pixel of a packed three-channel buffer.
bool readChannels(SourceImage& image, const OIIO::ImageSpec& header, int subimage, int first,
                  int count, OIIO::TypeDesc type, std::byte* pixels, int position) {
    const auto width = static_cast<uint32_t>(header.width);
    const auto height = static_cast<uint32_t>(header.height);
    const auto valueSize = static_cast<OIIO::stride_t>(type.size());
    const OIIO::stride_t pixelStride = 3 * valueSize;
    const OIIO::stride_t rowStride = pixelStride * header.width;
    const OIIO::image_span<std::byte> span(
        pixels + valueSize * position, static_cast<uint32_t>(count), width, height, 1, valueSize,
        pixelStride, rowStride, rowStride * header.height, static_cast<uint32_t>(valueSize));
    return image.input->read_image(subimage, 0, first, first + count, type, span);
}

// Reads the layer's red, green and blue as values of the given type into a packed buffer.
bool readRgb(SourceImage& image, OIIO::TypeDesc type, std::byte* pixels) {
    const ImageLayer& layer = image.selectedLayer();
    const OIIO::ImageSpec& header = image.selectedSpec();
    if (layer.green == layer.red + 1 && layer.blue == layer.green + 1)
        return readChannels(image, header, layer.subimage, layer.red, 3, type, pixels, 0);
    return readChannels(image, header, layer.subimage, layer.red, 1, type, pixels, 0) &&
           readChannels(image, header, layer.subimage, layer.green, 1, type, pixels, 1) &&
           readChannels(image, header, layer.subimage, layer.blue, 1, type, pixels, 2);
}

// Reads the stored values as they are and widens them to float on row bands (widenRows).
bool readRgbWidened(SourceImage& image, OIIO::TypeDesc stored, float* pixels) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    const size_t rowValues = static_cast<size_t>(header.width) * 3;
    const size_t bytes = rowValues * static_cast<size_t>(header.height) * stored.size();
    const std::unique_ptr<std::byte[]> raw(new (std::nothrow) std::byte[bytes]);
    if (!raw)
        throw Error(failures::cannotAllocateImage);
    if (!readRgb(image, stored, raw.get()))
        return false;
    return widenRows(raw.get(), stored, pixels, rowValues, header.height);
}

// The library's own zero fill aborts the process when the allocation failed; filling here
// lets callers see the missing pixels and report them.
FloatFrame makeZeroedBuffer(const OIIO::ImageSpec& spec) {
    FloatFrame buffer(spec, OIIO::InitializePixels::No);
    if (void* pixels = buffer.localpixels())
        std::memset(pixels, 0, spec.image_bytes());
    return buffer;
}

bool windowsAgree(const OIIO::ImageSpec& header) {
    return header.x == header.full_x && header.y == header.full_y &&
           header.width == header.full_width && header.height == header.full_height;
}

// Stored values that are not float are read as they are and widened afterwards.
bool widensStoredValues(const OIIO::ImageSpec& header) {
    return header.channelformats.empty() && header.format != OIIO::TypeDesc::FLOAT;
}

// The data window's pixels (read at origin 0) framed to the display window, zero where the data
// window does not reach.
OIIO::ImageBuf toDisplayWindow(OIIO::ImageBuf data, const OIIO::ImageSpec& header) {
    if (windowsAgree(header))
        return data;
    data.set_origin(header.x, header.y, 0);
    const OIIO::ROI display(header.full_x, header.full_x + header.full_width, header.full_y,
                            header.full_y + header.full_height, header.full_z,
                            header.full_z + header.full_depth, 0, data.nchannels());
    // The cut goes into a buffer allocated here, so that a failed allocation is reported.
    OIIO::ImageBuf cut = makeZeroedBuffer(OIIO::ImageSpec(display, OIIO::TypeDesc::FLOAT));
    if (!cut.localpixels() || !OIIO::ImageBufAlgo::cut(cut, data, display) || cut.has_error())
        throw Error(failures::cannotReadDisplayWindow).withLibrary(cut.geterror());
    return cut;
}

} // namespace

FrameSize floatFrameSize(const SourceImage& image) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    return {header.full_width, header.full_height};
}

uint64_t readFloatFrameBytes(const SourceImage& image) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    const uint64_t read = floatFrameBytes({header.width, header.height});
    const uint64_t stored = widensStoredValues(header) ? read / 12 * 3 * header.format.size() : 0;
    const uint64_t cut = windowsAgree(header) ? 0 : floatFrameBytes(floatFrameSize(image));
    return read + std::max(stored, cut);
}

FloatFrame makeFloatFrame(int width, int height) {
    // Every caller writes every float: filling it first would only cost a pass over memory.
    return FloatFrame(OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT),
                      OIIO::InitializePixels::No);
}

OIIO::ImageBuf readAlphaPlane(SourceImage& image) {
    const ImageLayer& layer = image.selectedLayer();
    if (layer.alpha < 0)
        return {};
    const OIIO::ImageSpec& header = image.selectedSpec();
    OIIO::ImageBuf plane(OIIO::ImageSpec(header.width, header.height, 1, OIIO::TypeDesc::FLOAT),
                         OIIO::InitializePixels::No);
    auto* pixels = static_cast<float*>(plane.localpixels());
    if (!pixels)
        throw Error(failures::cannotAllocateImage);
    const OIIO::image_span<float> span(pixels, 1, static_cast<uint32_t>(header.width),
                                       static_cast<uint32_t>(header.height));
    if (!image.input->read_image(layer.subimage, 0, layer.alpha, layer.alpha + 1, span))
        throw Error(failures::cannotReadPixels).withLibrary(image.input->geterror());
    return toDisplayWindow(std::move(plane), header);
}

FloatFrame readFloatFrame(SourceImage& image) {
    refuseUnreadable(image);
    const OIIO::ImageSpec& header = image.selectedSpec();

    FloatFrame frame = makeFloatFrame(header.width, header.height);
    float* pixels = framePixels(frame);
    if (!pixels)
        throw Error(failures::cannotAllocateImage);

    const OIIO::TypeDesc stored = header.format;
    const bool ok = widensStoredValues(header) ? readRgbWidened(image, stored, pixels)
                                               : readRgb(image, OIIO::TypeDesc::FLOAT,
                                                         reinterpret_cast<std::byte*>(pixels));
    if (!ok)
        throw Error(failures::cannotReadPixels).withLibrary(image.input->geterror());

    return toDisplayWindow(std::move(frame), header);
}

} // namespace huecast
