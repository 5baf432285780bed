/*
 * Measures a frame in two passes over its pixels and turns the numbers into JSON text and
 * whole-frame findings. The image library supplies the extremes, mean, deviation and the NaN,
 * infinite and finite counts; a second pass, split into bands of rows, counts the negatives. One
 * loop over the channels then joins the two, so the text and the findings rest on the same counts.
 */
#include "inspect/FrameStats.h"

#include "core/Error.h"
#include "core/JsonNumber.h"
#include "core/RowBands.h"

#include <OpenImageIO/imagebufalgo.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace huecast {

namespace {

// Values below 0 per channel (NaN is not below 0); the library's statistics do not count them.
std::vector<uint64_t> countNegatives(const OIIO::ImageBuf& pixels) {
    const int channels = pixels.nchannels();
    const auto rowValues = static_cast<size_t>(pixels.spec().width) * static_cast<size_t>(channels);
    // The row arithmetic needs float pixels held in memory, with no padding between rows.
    const auto* values = static_cast<const float*>(pixels.localpixels());
    std::vector<std::atomic<uint64_t>> counts(static_cast<size_t>(channels));
    forEachRowBand(pixels.spec().height, [&](int32_t firstRow, int32_t endRow) {
        std::vector<uint64_t> band(static_cast<size_t>(channels), 0);
        const float* end = values + static_cast<size_t>(endRow) * rowValues;
        // -inf is below 0, so it counts here as well as among the infinite values; -0.0 does not.
        for (const float* v = values + static_cast<size_t>(firstRow) * rowValues; v < end;
             v += channels)
            for (size_t c = 0; c < band.size(); ++c)
                band[c] += v[c] < 0.0f ? 1 : 0;
        // Totals are added once a band, so the shared atomics are not touched for each value.
        for (size_t c = 0; c < band.size(); ++c)
            counts[c] += band[c];
    });
    return {counts.begin(), counts.end()};
}

std::string finiteOrNull(float value, bool anyFinite) {
    return anyFinite ? jsonNumber(value) : "null";
}

} // namespace

FrameStats measureStats(const OIIO::ImageBuf& pixels) {
    const OIIO::ImageBufAlgo::PixelStats stats = OIIO::ImageBufAlgo::computePixelStats(pixels);
    // A failed computation leaves the vectors empty, which the channel count shows up.
    if (stats.min.size() != static_cast<size_t>(pixels.nchannels()))
        throw Error(failures::cannotProcessInput).withLibrary(pixels.geterror());
    const std::vector<uint64_t> negatives = countNegatives(pixels);
    const uint64_t values = pixels.spec().image_pixels();

    FrameStats result;
    FrameFindings& findings = result.findings;
    // Both start true because a channel can only clear them; the other findings start false and
    // can only be set.
    findings.black = findings.constant = true;
    std::string& json = result.members;
    json = "\"stats\":{";
    for (size_t c = 0; c < negatives.size(); ++c) {
        const bool anyFinite = stats.finitecount[c] > 0;
        const bool allFinite = stats.finitecount[c] == values;
        findings.nan |= stats.nancount[c] > 0;
        findings.inf |= stats.infcount[c] > 0;
        findings.negative |= negatives[c] > 0;
        // The extremes leave out NaN and infinities: a channel of 0.5 with one NaN has equal
        // extremes, and only allFinite keeps it from passing as constant.
        findings.constant &= allFinite && stats.min[c] == stats.max[c];
        findings.black &= allFinite && stats.min[c] == 0.0f && stats.max[c] == 0.0f;
        json += (c ? ",\"" : "\"") + std::string(pixels.spec().channel_name(static_cast<int>(c))) +
                "\":{";
        json += "\"min\":" + finiteOrNull(stats.min[c], anyFinite);
        json += ",\"max\":" + finiteOrNull(stats.max[c], anyFinite);
        json += ",\"mean\":" + finiteOrNull(stats.avg[c], anyFinite);
        json += ",\"stddev\":" + finiteOrNull(stats.stddev[c], anyFinite);
        json += ",\"nan\":" + std::to_string(stats.nancount[c]);
        json += ",\"inf\":" + std::to_string(stats.infcount[c]);
        json += ",\"negative\":" + std::to_string(negatives[c]) + "}";
    }
    json += "},\"constant\":";
    json += findings.constant ? "true" : "false";
    json += ",\"black\":";
    json += findings.black ? "true" : "false";
    return result;
}

} // namespace huecast
