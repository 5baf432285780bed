// Reads the layer's channels straight into one packed float buffer over the data window.
#include "input/LayerPixels.h"

#include "core/Error.h"
#include "input/WidenedRows.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace huecast {

namespace {

// The file's channel indexes, in the buffer's order.
std::vector<int> layerChannels(const ImageLayer& layer) {
    // A layer without alpha gives three entries. A luminance layer repeats one index, such as 0,
    // 0, 0, so its single channel is read into red, green and blue in turn.
    std::vector<int> channels{layer.red, layer.green, layer.blue};
    if (layer.alpha >= 0)
        channels.push_back(layer.alpha);
    return channels;
}

OIIO::ImageSpec layerSpec(const OIIO::ImageSpec& header, size_t channels) {
    OIIO::ImageSpec spec(header.width, header.height, static_cast<int>(channels),
                         OIIO::TypeDesc::FLOAT);
    // The origin and the full window are carried over so that the buffer answers to the file's own
    // coordinates, not to ones starting at 0, 0.
    spec.x = header.x;
    spec.y = header.y;
    spec.full_x = header.full_x;
    spec.full_y = header.full_y;
    spec.full_width = header.full_width;
    spec.full_height = header.full_height;
    constexpr std::array<const char*, 4> names{"R", "G", "B", "A"};
    spec.channelnames.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(channels));
    return spec;
}

} // namespace

uint64_t layerPixelBytes(const SourceImage& image) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    // The first factor is widened to 64 bits before multiplying, so large frames do not overflow.
    // A 1920 by 1080 layer with alpha gives 4 * 4 * 1920 * 1080 = 33177600 bytes.
    return static_cast<uint64_t>(layerChannels(image.selectedLayer()).size()) * sizeof(float) *
           static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
}

namespace {

// Reads the layer's channels as values of type into a packed buffer of channels.size() values a
// pixel; runs of consecutive file channels go in one read.
void readPacked(SourceImage& image, const std::vector<int>& channels, OIIO::TypeDesc type,
                std::byte* base) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    const auto width = static_cast<uint32_t>(header.width);
    const auto height = static_cast<uint32_t>(header.height);
    const auto valueSize = static_cast<OIIO::stride_t>(type.size());
    const auto pixelStride = valueSize * static_cast<OIIO::stride_t>(channels.size());
    const OIIO::stride_t rowStride = pixelStride * header.width;
    for (size_t first = 0; first < channels.size();) {
        size_t end = first + 1;
        // Extends the run while the file indexes rise by one. Channels 0, 1, 2, 4 take two reads,
        // 0 to 2 and then 4; channels 3, 2, 1, 0 take four reads of one channel each.
        while (end < channels.size() && channels[end] == channels[end - 1] + 1)
            ++end;
        // The span starts at the run's first value inside pixel 0 and steps by whole pixels, so
        // each run fills its own slots and leaves those of the other runs alone.
        const OIIO::image_span<std::byte> span(
            base + valueSize * static_cast<OIIO::stride_t>(first),
            static_cast<uint32_t>(end - first), width, height, 1, valueSize, pixelStride, rowStride,
            rowStride * header.height, static_cast<uint32_t>(valueSize));
        // The channel end is exclusive. The subimage is named in the call, so the read does not
        // depend on where earlier seeks left the reader.
        if (!image.input->read_image(image.selectedLayer().subimage, 0, channels[first],
                                     channels[first] + static_cast<int>(end - first), type, span))
            throw Error(failures::cannotReadPixels).withLibrary(image.input->geterror());
        first = end;
    }
}

// Stored values that are not float are read as they are and widened on row bands (widenRows),
// as readFloatFrame does.
void readWidened(SourceImage& image, const std::vector<int>& channels, float* pixels) {
    const OIIO::ImageSpec& header = image.selectedSpec();
    const OIIO::TypeDesc stored = header.format;
    const size_t rowValues = static_cast<size_t>(header.width) * channels.size();
    // The nothrow form turns a failed allocation into null, which is then reported as an image
    // failure like that of the float buffer.
    const std::unique_ptr<std::byte[]> raw(new (
        std::nothrow) std::byte[rowValues * static_cast<size_t>(header.height) * stored.size()]);
    if (!raw)
        throw Error(failures::cannotAllocateImage);
    readPacked(image, channels, stored, raw.get());
    if (!widenRows(raw.get(), stored, pixels, rowValues, header.height))
        throw Error(failures::cannotReadPixels);
}

} // namespace

OIIO::ImageBuf readLayerPixels(SourceImage& image) {
    // Must come first: past this point the layer has red, green and blue indexes of 0 or more and
    // a flat header, which the channel list and the buffer size rely on.
    refuseUnreadable(image);
    const OIIO::ImageSpec& header = image.selectedSpec();
    const std::vector<int> channels = layerChannels(image.selectedLayer());
    OIIO::ImageBuf pixels(layerSpec(header, channels.size()), OIIO::InitializePixels::No);
    auto* base = static_cast<float*>(pixels.localpixels());
    if (!base)
        throw Error(failures::cannotAllocateImage);
    // Per-channel formats are listed when the channels differ in type. No single stored type then
    // describes a packed raw buffer, so the library converts to float during the read, as it may
    // also do for data that is float already.
    if (header.channelformats.empty() && header.format != OIIO::TypeDesc::FLOAT)
        readWidened(image, channels, base);
    else
        readPacked(image, channels, OIIO::TypeDesc::FLOAT, reinterpret_cast<std::byte*>(base));
    return pixels;
}

} // namespace huecast
