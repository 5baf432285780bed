// Light is compared in code values: a curve that strays by a thousandth of the code range is
// about one 10-bit code off, what a stream tagged with it would show.
#include "color/MeasuredDisplay.h"

#include <array>
#include <cmath>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// A distance in the xy plane, not a limit on x and y apart. P3-D65 and P3-D60 share their red,
// green and blue and lie about 0.0125 apart in white, so this is tight enough to tell them from
// each other.
constexpr double xyTolerance = 1e-3;
constexpr double codeTolerance = 1e-3;
constexpr const char* xyzRole = "cie_xyz_d65_interchange";

using Xyz = std::array<float, 3>;

Xyz toXyz(const OCIO::ConstCPUProcessorRcPtr& processor, float r, float g, float b) {
    Xyz rgb{r, g, b};
    processor->applyRGB(rgb.data());
    return rgb;
}

// Sends pure red, green, blue and white through the processor and projects each XYZ to x and y,
// stored in the order of Chromaticities so that the indices line up with the table's.
const StandardPrimaries* matchPrimaries(const OCIO::ConstCPUProcessorRcPtr& processor) {
    std::array<double, 8> found{};
    const std::array<Xyz, 4> corners{Xyz{1, 0, 0}, Xyz{0, 1, 0}, Xyz{0, 0, 1}, Xyz{1, 1, 1}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const Xyz xyz = toXyz(processor, corners[i][0], corners[i][1], corners[i][2]);
        const double total = static_cast<double>(xyz[0]) + xyz[1] + xyz[2];
        // Negated so that a NaN sum is refused along with zero and negative ones, none of which
        // gives a usable chromaticity.
        if (!(total > 0))
            return nullptr;
        found[2 * i] = xyz[0] / total;
        found[2 * i + 1] = xyz[1] / total;
    }
    for (const StandardPrimaries& standard : standardPrimaries()) {
        bool fits = true;
        for (size_t i = 0; i < 4; ++i)
            fits = fits && std::hypot(found[2 * i] - standard.xy[2 * i],
                                      found[2 * i + 1] - standard.xy[2 * i + 1]) <= xyTolerance;
        if (fits)
            return &standard;
    }
    return nullptr;
}

// The code value an increasing curve gives this light.
double codeOf(double (*light)(double), double wanted) {
    // Bisection, since the curves come without inverses. Sixty halvings use up a double's
    // precision. Light outside the curve's range ends at code 0 or 1, so the result stays in
    // range.
    double low = 0, high = 1;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (light(middle) < wanted ? low : high) = middle;
    }
    return (low + high) / 2;
}

const StandardTransfer* matchTransfer(const OCIO::ConstCPUProcessorRcPtr& processor) {
    const double peak = toXyz(processor, 1, 1, 1)[1];
    if (!(peak > 0))
        return nullptr;
    for (const StandardTransfer& standard : standardTransfers()) {
        bool fits = true;
        // Black is not compared, and the first miss ends the loop. For a gamma 2.2 space, code 0.5
        // gives light 0.218, which gamma 2.4 reaches at about 0.530: 0.03 off, so that curve is
        // rejected.
        for (int step = 1; step <= 20 && fits; ++step) {
            const float code = static_cast<float>(step) / 20;
            const double light = toXyz(processor, code, code, code)[1] / peak;
            fits = std::abs(codeOf(standard.light, light) - code) <= codeTolerance;
        }
        if (fits)
            return &standard;
    }
    return nullptr;
}

} // namespace

std::optional<MeasuredDisplay> measureDisplaySpace(const OCIO::ConstConfigRcPtr& config,
                                                   const std::string& spaceName) {
    if (!config->hasRole(xyzRole))
        return std::nullopt;
    // The library's default optimization allows approximate powers and logarithms; the lossless
    // level keeps such error out of the match.
    const OCIO::ConstCPUProcessorRcPtr processor =
        config->getProcessor(spaceName.c_str(), xyzRole)
            ->getOptimizedCPUProcessor(OCIO::OPTIMIZATION_LOSSLESS);
    // The two matches are independent: either pointer may be null in a result that is present.
    return MeasuredDisplay{matchPrimaries(processor), matchTransfer(processor)};
}

} // namespace huecast
