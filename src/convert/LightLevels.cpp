// Figures in cd/m² to a hundredth: finer than any encoder's field (whole cd/m²), and steady.
#include "convert/LightLevels.h"

#include "color/Standards.h"
#include "core/Error.h"
#include "core/JsonNumber.h"
#include "core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace huecast {

namespace {

// Measures how bright converted HDR frames are and formats the figures as JSON members. The
// transfer comes from the frame's signal; each pixel is reduced to its brightest channel in cd/m²,
// and a frame to its maximum and mean. Run-wide maxima build up in one LightLevelMembers object
// and are written out with the last frame, so that frame must be added last.
double pixelLight(const float* rgb, HdrTransfer transfer) {
    const auto channel = [&](int c) { return std::clamp(static_cast<double>(rgb[c]), 0.0, 1.0); };
    if (transfer == HdrTransfer::pq)
        return std::max({pqNits(channel(0)), pqNits(channel(1)), pqNits(channel(2))});
    // BT.2100 HLG: the OOTF scales each channel's scene light by the pixel's scene luminance.
    const double r = hlgSceneLight(channel(0));
    const double g = hlgSceneLight(channel(1));
    const double b = hlgSceneLight(channel(2));
    const double luminance = 0.2627 * r + 0.6780 * g + 0.0593 * b;
    // The exponent is the HLG system gamma of 1.2 less one. The luminance weights sum to 1, so
    // scene light (1, 1, 1) gives exactly hlgPeakNits, and black gives 0.
    return hlgPeakNits * std::pow(luminance, 0.2) * std::max({r, g, b});
}

double hundredths(double value) { return std::round(value * 100) / 100; }

} // namespace

// A missing signal fails like a non-HDR one; FrameViews calls this for that refusal alone and
// drops the result.
HdrTransfer lightLevelTransfer(const std::optional<VideoSignal>& signal) {
    if (signal && signal->transfer == "smpte2084")
        return HdrTransfer::pq;
    if (signal && signal->transfer == "arib-std-b67")
        return HdrTransfer::hlg;
    throw Error(failures::lightLevelsWithoutHdr).withOption("--light-levels");
}

FrameLight measureFrameLight(const FloatFrame& frame, HdrTransfer transfer) {
    const int width = frame.spec().width;
    const float* pixels = framePixels(frame);
    std::mutex mutex;
    FrameLight light;
    // Each band's sum by its first row, added up in row order: the same figure on every run.
    std::map<int32_t, double> sums;
    forEachRowBand(frame.spec().height, [&](int32_t first, int32_t end) {
        double bandMax = 0, bandSum = 0;
        for (int32_t row = first; row < end; ++row)
            for (int x = 0; x < width; ++x) {
                const double value =
                    pixelLight(pixels + 3 * (static_cast<size_t>(row) * width + x), transfer);
                bandMax = std::max(bandMax, value);
                bandSum += value;
            }
        // Taken once a band rather than once a pixel; it guards both light and sums.
        const std::lock_guard<std::mutex> lock(mutex);
        light.maxLight = std::max(light.maxLight, bandMax);
        sums[first] = bandSum;
    });
    double sum = 0;
    for (const auto& [row, bandSum] : sums)
        sum += bandSum;
    const double count = static_cast<double>(width) * frame.spec().height;
    // A frame without pixels averages 0 instead of dividing by zero.
    light.averageLight = count > 0 ? sum / count : 0;
    return light;
}

std::string LightLevelMembers::membersOf(const ConvertedFrame& frame, FramePlace place) {
    return add(measureFrameLight(frame.pixels, lightLevelTransfer(frame.view.signal)),
               place.last());
}

std::string LightLevelMembers::add(const FrameLight& frame, bool last) {
    // The maxima keep full precision and only the text is rounded. Frame averages of 80, 120 and
    // 90 give a maxFALL of 120, the highest average, not the mean of the run.
    maxContentLight_ = std::max(maxContentLight_, frame.maxLight);
    maxFrameAverage_ = std::max(maxFrameAverage_, frame.averageLight);
    std::string members = ",\"maxLightLevel\":" + jsonNumber(hundredths(frame.maxLight)) +
                          ",\"averageLightLevel\":" + jsonNumber(hundredths(frame.averageLight));
    if (last)
        members += ",\"maxCLL\":" + jsonNumber(hundredths(maxContentLight_)) +
                   ",\"maxFALL\":" + jsonNumber(hundredths(maxFrameAverage_));
    return members;
}

} // namespace huecast
