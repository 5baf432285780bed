/*
 * Measures a frame's colours and returns each result as one JSON member, a key with its value and
 * no outer braces, for the caller to place inside an object. The exposure and histogram measures
 * work on row bands: each band copies its rows into a packed RGB buffer of its own, runs a
 * processor over it in place and then counts or stores the outcome. The point measure takes single
 * pixels through the same processors. A null processor leaves the values as they are, and the
 * frame itself is not changed.
 */
#include "inspect/ColorMeasures.h"

#include "color/RgbRows.h"
#include "core/Error.h"
#include "core/JsonNumber.h"
#include "core/RowBands.h"

#include <OpenImageIO/imagebufalgo.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace huecast {

namespace {

constexpr int firstStop = -16;
constexpr int lastStop = 16;
// Both ends are included: -16 to 16 makes 33 bins, with stop 0 in bin 16.
constexpr size_t stopBins = lastStop - firstStop + 1;
constexpr double middleGrey = 0.18;

// Rows [firstRow, endRow) of the frame's R, G and B, packed, into rgb.
void copyRgbRows(const OIIO::ImageBuf& pixels, int32_t firstRow, int32_t endRow,
                 std::vector<float>& rgb) {
    // The pixels must be floats packed in local memory, as the cast and the offsets assume. Values
    // are stepped by the frame's own channel count, so with four channels pixel 2 starts at value
    // 8 and its alpha at value 11 is skipped.
    const auto channels = static_cast<size_t>(pixels.nchannels());
    const auto width = static_cast<size_t>(pixels.spec().width);
    const auto* values = static_cast<const float*>(pixels.localpixels()) +
                         static_cast<size_t>(firstRow) * width * channels;
    const size_t count = static_cast<size_t>(endRow - firstRow) * width;
    rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = values[i * channels + c];
}

void applyIfAny(const OCIO::ConstCPUProcessorRcPtr& cpu, std::vector<float>& rgb, int32_t width) {
    // The row count comes from the buffer: 57600 values at width 1920 are 57600 / 3 / 1920 = 10
    // rows. The empty test also keeps a width of 0 from reaching the division.
    if (cpu && !rgb.empty())
        applyToRgbRows(cpu, rgb.data(), width, static_cast<int32_t>(rgb.size() / 3 / width));
}

void applyIfAny(const ConstViewProcessorPtr& view, std::vector<float>& rgb) {
    if (view)
        view->apply(rgb.data(), rgb.size() / 3);
}

std::string valuesJson(const float* values, size_t count) {
    std::string json = "[";
    for (size_t i = 0; i < count; ++i)
        json += (i ? "," : "") + jsonNumber(values[i]);
    return json + "]";
}

template <class Count> std::string countsJson(const Count* counts, size_t size) {
    std::string json = "[";
    // Eight-bit codes are promoted to int by to_string, so they are written as numbers and not as
    // characters.
    for (size_t i = 0; i < size; ++i)
        json += (i ? "," : "") + std::to_string(counts[i]);
    return json + "]";
}

// The image library's float to 8-bit conversion: clamped to [0, 1], scaled and rounded.
void toCodes(const float* values, uint8_t* codes, size_t count) {
    if (!OIIO::convert_pixel_values(OIIO::TypeDesc::FLOAT, values, OIIO::TypeDesc::UINT8, codes,
                                    static_cast<int>(count)))
        throw Error(failures::cannotProcessInput);
}

} // namespace

// Counts pixels by how many stops their scene-linear luminance lies from middle grey. Each pixel
// lands in exactly one counter, so the bins, below, above and NaN add up to the number of pixels
// in the data window.
std::string exposureJson(const OIIO::ImageBuf& pixels, const SpaceProcessors& processors) {
    // The stop bins, then below, above and NaN.
    constexpr size_t below = stopBins, above = stopBins + 1, nan = stopBins + 2;
    std::array<std::atomic<uint64_t>, stopBins + 3> counts{};
    const int32_t width = pixels.spec().width;
    const auto& luma = processors.luma;
    forEachRowBand(pixels.spec().height, [&](int32_t firstRow, int32_t endRow) {
        std::vector<float> rgb;
        copyRgbRows(pixels, firstRow, endRow, rgb);
        applyIfAny(processors.toSceneLinear, rgb, width);
        // Each band counts privately and adds its totals once at the end, which keeps the shared
        // atomic counters out of the pixel loop.
        std::array<uint64_t, stopBins + 3> band{};
        for (size_t i = 0; i < rgb.size(); i += 3) {
            const double y = luma[0] * rgb[i] + luma[1] * rgb[i + 1] + luma[2] * rgb[i + 2];
            // NaN has to be taken out first: it would also pass the next test, since no comparison
            // with NaN is true, and be counted as below.
            if (std::isnan(y)) {
                ++band[nan];
                continue;
            }
            // Zero and negative luminance have no usable logarithm, so they are counted as below
            // before log2 is reached.
            if (!(y > 0.0)) {
                ++band[below];
                continue;
            }
            // Adding a half before the floor rounds to the nearest stop. A luminance of 0.18 gives
            // stop 0, 0.36 gives stop 1, and 0.25, about 0.47 stops up, gives 0.
            const double stop = std::floor(std::log2(y / middleGrey) + 0.5);
            // The range is tested while the stop is still a double, so an infinite luminance goes
            // to above and is never cast to an index.
            if (stop < firstStop)
                ++band[below];
            else if (stop > lastStop)
                ++band[above];
            else
                ++band[static_cast<size_t>(stop - firstStop)];
        }
        for (size_t b = 0; b < band.size(); ++b)
            counts[b] += band[b];
    });
    std::array<uint64_t, stopBins + 3> total{};
    for (size_t b = 0; b < total.size(); ++b)
        total[b] = counts[b];
    return "\"exposure\":{\"first\":" + std::to_string(firstStop) +
           ",\"stops\":" + countsJson(total.data(), stopBins) +
           ",\"below\":" + std::to_string(total[below]) +
           ",\"above\":" + std::to_string(total[above]) + ",\"nan\":" + std::to_string(total[nan]) +
           "}";
}

// Writes one object per point, in the order given, so results can be matched to requests by
// position. A point beyond the display window still gets its entry, marked as outside and without
// values.
std::string pointsJson(const OIIO::ImageBuf& pixels, std::span<const PixelPoint> points,
                       const SpaceProcessors& processors) {
    const OIIO::ImageSpec& spec = pixels.spec();
    const auto channels = static_cast<size_t>(pixels.nchannels());
    std::string json = "\"at\":[";
    for (size_t p = 0; p < points.size(); ++p) {
        const PixelPoint& point = points[p];
        json += (p ? ",{" : "{") + std::string("\"x\":") + std::to_string(point.x) +
                ",\"y\":" + std::to_string(point.y);
        if (point.x >= spec.full_width || point.y >= spec.full_height) {
            json += ",\"outside\":true}";
            continue;
        }
        // Outside the data window the file holds nothing: 0, as convert shows it.
        std::array<float, 4> file{};
        // Points count from the display window's corner and getpixel takes file coordinates: with
        // full_x at -10, point 0 reads column -10. The array has room for four values, so the
        // frame may have no more channels than that.
        pixels.getpixel(spec.full_x + point.x, spec.full_y + point.y, 0, file.data(),
                        static_cast<int>(channels));
        const std::vector<float> fileRgb(file.begin(), file.begin() + 3);
        // The processors work in place, so each gets its own copy of the file values. The display
        // result is computed from the file values too, not from the scene-linear ones.
        std::vector<float> sceneLinear = fileRgb;
        std::vector<float> display = fileRgb;
        applyIfAny(processors.toSceneLinear, sceneLinear, 1);
        applyIfAny(processors.display, display);
        std::array<uint8_t, 3> codes{};
        toCodes(display.data(), codes.data(), codes.size());
        // The file values include alpha when the frame has it; the other lists hold red, green and
        // blue only.
        json += ",\"file\":" + valuesJson(file.data(), channels) +
                ",\"sceneLinear\":" + valuesJson(sceneLinear.data(), 3) +
                ",\"display\":" + valuesJson(display.data(), 3) +
                ",\"codes\":" + countsJson(codes.data(), codes.size()) + "}";
    }
    return json + "]";
}

// Works in two passes: bands first turn the frame into 8-bit display codes, then the library
// counts each channel of that code image. It covers the data window only.
std::string displayHistogramJson(const OIIO::ImageBuf& pixels, const SpaceProcessors& processors) {
    const OIIO::ImageSpec& spec = pixels.spec();
    OIIO::ImageBuf codes(OIIO::ImageSpec(spec.width, spec.height, 3, OIIO::TypeDesc::UINT8),
                         OIIO::InitializePixels::No);
    auto* codeValues = static_cast<uint8_t*>(codes.localpixels());
    if (!codeValues)
        throw Error(failures::cannotAllocateImage);
    forEachRowBand(spec.height, [&](int32_t firstRow, int32_t endRow) {
        std::vector<float> rgb;
        copyRgbRows(pixels, firstRow, endRow, rgb);
        applyIfAny(processors.display, rgb);
        // The offset matches the band's first row at three codes a pixel, so bands fill separate
        // parts of the code image and need no lock.
        toCodes(rgb.data(), codeValues + static_cast<size_t>(firstRow) * spec.width * 3,
                rgb.size());
    });
    std::string json = "\"displayHistogram\":{";
    constexpr std::array<const char*, 3> names{"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        // Code k / 255 falls in bin k of 256 equal bins over [0, 1].
        const std::vector<OIIO::imagesize_t> counts =
            OIIO::ImageBufAlgo::histogram(codes, c, 256, 0.0f, 1.0f);
        // A result of any other size is taken as the library having failed, and its own message is
        // passed along.
        if (counts.size() != 256)
            throw Error(failures::cannotProcessInput).withLibrary(codes.geterror());
        json += (c ? ",\"" : "\"") + std::string(names[static_cast<size_t>(c)]) +
                "\":" + countsJson(counts.data(), counts.size());
    }
    return json + "}";
}

} // namespace huecast
