// Detection is cheap on purpose: a pixel is looked at again only when its output is exactly black
// and its source bright, which no ordinary pixel of a working view is.
#include "color/ViewProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace huecast {

namespace {

// A few parts in ten thousand, nearest first.
constexpr std::array<float, 4> nudges{1.0f + 0x1p-12f, 1.0f - 0x1p-12f, 1.0f + 0x1p-11f,
                                      1.0f - 0x1p-11f};

float largestChannel(const float* rgb) { return std::max({rgb[0], rgb[1], rgb[2]}); }

bool isBlack(const float* rgb) { return rgb[0] == 0.0f && rgb[1] == 0.0f && rgb[2] == 0.0f; }

bool isFinite(const float* rgb) {
    return std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2]);
}

// Non-finite output counts as black here, so a broken grey cannot set the peak the constructor
// measures.
float shown(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

} // namespace

// Both thresholds start at infinity and stay there for a view that shows every grey black; no
// finite source then reaches brightFrom_, so apply never calls repair.
ViewProcessor::ViewProcessor(OCIO::ConstCPUProcessorRcPtr cpu)
    : cpu_(std::move(cpu)), brightFrom_(std::numeric_limits<float>::infinity()),
      clearlyBright_(std::numeric_limits<float>::infinity()) {
    std::vector<float> levels{0.0f};
    for (int step = -128; step <= 128; ++step)
        levels.push_back(std::exp2f(static_cast<float>(step) / 8.0f));
    std::vector<float> rgb;
    for (const float level : levels)
        rgb.insert(rgb.end(), 3, level);
    OCIO::PackedImageDesc greys(rgb.data(), static_cast<long>(levels.size()), 1, 3);
    cpu_->apply(greys);
    std::vector<float> brightest(levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
        brightest[i] = std::max({shown(rgb[3 * i]), shown(rgb[3 * i + 1]), shown(rgb[3 * i + 2])});
    const float peak = *std::max_element(brightest.begin(), brightest.end());
    if (!(peak > 0.0f))
        return;
    clearlyBright_ = peak / 2;
    // The levels ascend, so the first hit is the least. With a peak of 0.9 the threshold is 0.45,
    // and the first level showing at least 0.45 becomes brightFrom_. The peak's own level
    // qualifies, so the search cannot end empty.
    for (size_t i = 0; i < levels.size(); ++i)
        if (brightest[i] >= clearlyBright_) {
            brightFrom_ = levels[i];
            break;
        }
}

// Writes output only on success: when all four nudges fail, the pixel keeps its black. A source
// channel of 1000 is tried first at about 1000.244, then at about 999.756.
void ViewProcessor::repair(const float* source, float* output) const {
    for (const float nudge : nudges) {
        std::array<float, 3> nudged{source[0] * nudge, source[1] * nudge, source[2] * nudge};
        cpu_->applyRGB(nudged.data());
        if (isFinite(nudged.data()) && largestChannel(nudged.data()) >= clearlyBright_) {
            std::memcpy(output, nudged.data(), sizeof nudged);
            return;
        }
    }
}

void ViewProcessor::apply(float* rgb, size_t pixels) const {
    // The processor overwrites rgb in place, so the sources are copied first; both the brightness
    // test and the nudges need the original values.
    const std::vector<float> sources(rgb, rgb + 3 * pixels);
    OCIO::PackedImageDesc image(rgb, static_cast<long>(pixels), 1, 3);
    cpu_->apply(image);
    for (size_t i = 0; i < pixels; ++i) {
        const float* source = sources.data() + 3 * i;
        // The black test comes first because it rejects nearly every pixel at the least cost.
        if (isBlack(rgb + 3 * i) && isFinite(source) && largestChannel(source) >= brightFrom_)
            repair(source, rgb + 3 * i);
    }
}

ConstViewProcessorPtr guardedView(OCIO::ConstCPUProcessorRcPtr cpu) {
    return std::make_shared<const ViewProcessor>(std::move(cpu));
}

} // namespace huecast
