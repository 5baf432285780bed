// The samples are spaced through the shaper, so they follow the lattice: a sample set spaced in
// input values would measure mostly the dark end of a log shaper or mostly its bright end.
#include "color/LutError.h"

#include <algorithm>
#include <cmath>

namespace huecast {

namespace {

void addRgb(std::vector<float>& samples, double r, double g, double b) {
    samples.insert(samples.end(),
                   {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
}

// Fully and half saturated colours of each whole degree of hue, as HSV with value 1.
void hueColour(int degree, double saturation, double rgb[3]) {
    const double h = degree / 60.0;
    const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
    const int sector = degree / 60;
    const double full[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    for (int c = 0; c < 3; ++c)
        rgb[c] = 1 - saturation * (1 - full[sector][c]);
}

double clipped(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

CodeError codeError(std::vector<double>& differences, double scale) {
    CodeError error;
    if (differences.empty())
        return error;
    const auto rank =
        static_cast<std::ptrdiff_t>(std::ceil(0.999 * static_cast<double>(differences.size())) - 1);
    std::nth_element(differences.begin(), differences.begin() + rank, differences.end());
    error.p999 = differences[static_cast<size_t>(rank)] * scale;
    error.max = *std::max_element(differences.begin(), differences.end()) * scale;
    return error;
}

} // namespace

std::vector<float> lutErrorSamples(const LutShaper& shaper, int32_t size) {
    std::vector<float> samples;
    const int32_t cells = size - 1;
    std::vector<double> centres(static_cast<size_t>(cells));
    for (int32_t i = 0; i < cells; ++i)
        centres[static_cast<size_t>(i)] = shaper.fromLattice((i + 0.5) / cells);
    samples.reserve(static_cast<size_t>(cells) * cells * cells * 3);
    for (const double b : centres)
        for (const double g : centres)
            for (const double r : centres)
                addRgb(samples, r, g, b);

    constexpr int levels = 64;
    for (int level = 1; level <= levels; ++level) {
        const double value = shaper.fromLattice(static_cast<double>(level) / levels);
        for (const double saturation : {1.0, 0.5})
            for (int degree = 0; degree < 360; ++degree) {
                double rgb[3];
                hueColour(degree, saturation, rgb);
                addRgb(samples, value * rgb[0], value * rgb[1], value * rgb[2]);
            }
    }

    constexpr int steps = 4096;
    const double ramps[7][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (const auto& ramp : ramps)
        for (int step = 0; step <= steps; ++step) {
            const double value = shaper.fromLattice(static_cast<double>(step) / steps);
            // A channel off the ramp sits at the shaper's lowest input, as black does.
            const double low = shaper.fromLattice(0.0);
            addRgb(samples, ramp[0] ? value : low, ramp[1] ? value : low, ramp[2] ? value : low);
        }
    return samples;
}

LutError measureLutError(const std::vector<float>& samples, const ViewProcessor& exact,
                         const ViewProcessor& lut) {
    std::vector<float> expected = samples;
    std::vector<float> baked = samples;
    applyToTriples(exact, expected);
    applyToTriples(lut, baked);

    LutError error;
    error.samples = samples.size() / 3;
    std::vector<double> codeDifferences(error.samples);
    for (size_t i = 0; i < error.samples; ++i) {
        double worst = 0;
        for (size_t c = 3 * i; c < 3 * i + 3; ++c) {
            const double want = expected[c];
            const double got = baked[c];
            // An exact output the stream cannot hold is no sample; a LUT that breaks a finite
            // output is as wrong as can be.
            if (!std::isfinite(want))
                continue;
            error.maxFloat =
                std::max(error.maxFloat, std::isfinite(got) ? std::abs(got - want) : HUGE_VAL);
            worst = std::max(worst, std::abs(clipped(got) - clipped(want)));
        }
        codeDifferences[i] = worst;
    }
    std::vector<double> tenBit = codeDifferences;
    error.eightBit = codeError(codeDifferences, 255.0);
    error.tenBit = codeError(tenBit, 1023.0);
    return error;
}

} // namespace huecast
