// The shaper is measured, not configured: the built-in configurations give their colour spaces
// no allocation, and a fixed range would waste the lattice on one view or clip another.
#include "color/ViewLut.h"

#include "core/RowBands.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace huecast {

namespace {

// A change of output below this is no change: a thousandth of a 10-bit code value.
constexpr double unchanged = 1e-6;

// The view's outputs for grey at every input of the domain, clamped: displays clip, so output
// beyond 0..1 changes nothing that is seen.
std::vector<float> greyOutputs(const std::vector<double>& domain, const ViewProcessor& view) {
    std::vector<float> rgb;
    rgb.reserve(domain.size() * 3);
    for (const double value : domain)
        rgb.insert(rgb.end(), 3, static_cast<float>(value));
    applyToTriples(view, rgb);
    for (float& channel : rgb)
        channel = std::isfinite(channel) ? std::clamp(channel, 0.0f, 1.0f) : 0.0f;
    return rgb;
}

struct UsedRange {
    size_t first = 0; // the last input whose output is still that of the domain's first
    size_t last = 0;  // the first input from which on the output no longer changes
};

// Where grey leaves black and where it reaches the view's white. Saturated colours reach their
// brightest later, but a range made for them would spend the lattice on light no plate holds.
UsedRange usedRange(const std::vector<double>& domain, const ViewProcessor& view) {
    const std::vector<float> out = greyOutputs(domain, view);
    const auto sameAs = [&](size_t index, size_t other) {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(out[index * 3 + c] - out[other * 3 + c]) > unchanged)
                return false;
        return true;
    };
    const size_t end = domain.size() - 1;
    UsedRange range{0, end};
    while (range.first < end && sameAs(range.first + 1, 0))
        ++range.first;
    while (range.last > 0 && sameAs(range.last - 1, end))
        --range.last;
    return range;
}

// The largest step of grey's output between neighbouring nodes of a lattice of this many nodes
// through the shaper: the lattice is even in lightness when no step stands out.
double largestGreyStep(const LutShaper& shaper, int32_t nodes, const ViewProcessor& view) {
    std::vector<double> domain;
    for (int32_t i = 0; i < nodes; ++i)
        domain.push_back(shaper.fromLattice(static_cast<double>(i) / (nodes - 1)));
    const std::vector<float> out = greyOutputs(domain, view);
    double largest = 0;
    for (size_t i = 3; i < out.size(); ++i)
        largest = std::max(largest, static_cast<double>(std::abs(out[i] - out[i - 3])));
    return largest;
}

LutShaper logShaper(const ViewProcessor& view, int32_t nodes) {
    // Zero, then every eighth of a stop from 2^-16 to 2^16.
    std::vector<double> domain{0.0};
    for (int step = -128; step <= 128; ++step)
        domain.push_back(std::exp2(step / 8.0));
    const UsedRange range = usedRange(domain, view);
    LutShaper shaper;
    shaper.kind = ShaperKind::log2;
    shaper.max = range.last > 1 ? domain[range.last] : 1.0;
    // Below the offset the shaper is nearly linear, above it logarithmic: the whole stop from
    // 2^-16 to 2^-1 whose lattice steps most evenly through the view's greys.
    double evenest = HUGE_VAL;
    for (int stop = -16; stop <= -1; ++stop) {
        LutShaper candidate = shaper;
        candidate.offset = std::exp2(stop);
        const double step = largestGreyStep(candidate, nodes, view);
        if (step < evenest) {
            evenest = step;
            shaper.offset = candidate.offset;
        }
    }
    return shaper;
}

LutShaper linearShaper(const ViewProcessor& view) {
    // Code values from -0.5 to 2, in steps of a 256th.
    std::vector<double> domain;
    for (int step = -128; step <= 512; ++step)
        domain.push_back(step / 256.0);
    const UsedRange range = usedRange(domain, view);
    if (range.last <= range.first)
        return LutShaper{};
    LutShaper shaper;
    shaper.kind = ShaperKind::linear;
    shaper.min = domain[range.first];
    shaper.max = domain[range.last];
    return shaper;
}

double logCoordinate(const LutShaper& shaper, double value) {
    const double low = std::log2(shaper.min + shaper.offset);
    const double high = std::log2(shaper.max + shaper.offset);
    return (std::log2(std::max(value + shaper.offset, 1e-30)) - low) / (high - low);
}

double logValue(const LutShaper& shaper, double coordinate) {
    const double low = shaper.min + shaper.offset;
    return low * std::pow((shaper.max + shaper.offset) / low, coordinate) - shaper.offset;
}

} // namespace

std::string_view shaperKindName(ShaperKind kind) {
    switch (kind) {
    case ShaperKind::linear:
        return "linear";
    case ShaperKind::log2:
        return "log2";
    case ShaperKind::table:
        return "table";
    case ShaperKind::none:
        break;
    }
    return "none";
}

double LutShaper::toLattice(double value) const {
    const double position = (value - min) / (max - min);
    switch (kind) {
    case ShaperKind::log2:
        return logCoordinate(*this, value);
    case ShaperKind::table: {
        const double scaled =
            std::clamp(position, 0.0, 1.0) * static_cast<double>(table.size() - 1);
        const size_t below = std::min(static_cast<size_t>(scaled), table.size() - 2);
        const double fraction = scaled - static_cast<double>(below);
        return table[below] + (table[below + 1] - table[below]) * fraction;
    }
    case ShaperKind::none:
    case ShaperKind::linear:
        break;
    }
    return position;
}

double LutShaper::fromLattice(double coordinate) const {
    switch (kind) {
    case ShaperKind::log2:
        return logValue(*this, coordinate);
    case ShaperKind::table: {
        // The inverse of the piecewise-linear table, which rises from 0 to 1.
        const auto above = std::upper_bound(table.begin(), table.end(), coordinate);
        if (above == table.begin())
            return min;
        if (above == table.end())
            return max;
        const size_t below = static_cast<size_t>(above - table.begin()) - 1;
        const double fraction = (coordinate - table[below]) / (table[below + 1] - table[below]);
        const double step = (max - min) / static_cast<double>(table.size() - 1);
        return min + (static_cast<double>(below) + fraction) * step;
    }
    case ShaperKind::none:
    case ShaperKind::linear:
        break;
    }
    return min + coordinate * (max - min);
}

LutShaper chooseShaper(const OCIO::ConstConfigRcPtr& config, const char* sourceSpace,
                       const ViewProcessor& view, int32_t nodes) {
    if (config->isColorSpaceLinear(sourceSpace, OCIO::REFERENCE_SPACE_SCENE))
        return logShaper(view, nodes);
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(sourceSpace);
    if (space && std::string_view(space->getEncoding()) == "log")
        return linearShaper(view);
    return LutShaper{};
}

LutShaper asTable(const LutShaper& shaper, int32_t points) {
    if (shaper.kind != ShaperKind::log2)
        return shaper;
    LutShaper table = shaper;
    table.kind = ShaperKind::table;
    table.table.resize(static_cast<size_t>(points));
    for (int32_t i = 0; i < points; ++i) {
        const double value = shaper.min + (shaper.max - shaper.min) * i / (points - 1);
        table.table[static_cast<size_t>(i)] = std::clamp(shaper.toLattice(value), 0.0, 1.0);
    }
    return table;
}

ViewLut bakeViewLut(const LutShaper& shaper, int32_t size, const ViewProcessor& view) {
    const auto n = static_cast<size_t>(size);
    std::vector<float> inputs(n);
    for (size_t i = 0; i < n; ++i)
        inputs[i] = static_cast<float>(
            shaper.fromLattice(static_cast<double>(i) / static_cast<double>(n - 1)));
    ViewLut lut{.shaper = shaper, .size = size, .values = {}};
    lut.values.reserve(n * n * n * 3);
    for (size_t b = 0; b < n; ++b)
        for (size_t g = 0; g < n; ++g)
            for (size_t r = 0; r < n; ++r)
                lut.values.insert(lut.values.end(), {inputs[r], inputs[g], inputs[b]});
    applyToTriples(view, lut.values);
    return lut;
}

OCIO::GroupTransformRcPtr viewLutTransform(const ViewLut& lut, OCIO::Interpolation interpolation) {
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    const LutShaper& shaper = lut.shaper;
    if (shaper.kind == ShaperKind::linear || shaper.kind == ShaperKind::table) {
        const OCIO::RangeTransformRcPtr range = OCIO::RangeTransform::Create();
        range->setMinInValue(shaper.min);
        range->setMaxInValue(shaper.max);
        range->setMinOutValue(0.0);
        range->setMaxOutValue(1.0);
        group->appendTransform(range);
    }
    if (shaper.kind == ShaperKind::table) {
        const OCIO::Lut1DTransformRcPtr table = OCIO::Lut1DTransform::Create();
        table->setLength(static_cast<unsigned long>(shaper.table.size()));
        for (size_t i = 0; i < shaper.table.size(); ++i) {
            const auto value = static_cast<float>(shaper.table[i]);
            table->setValue(static_cast<unsigned long>(i), value, value, value);
        }
        table->setInterpolation(OCIO::INTERP_LINEAR);
        table->setFileOutputBitDepth(OCIO::BIT_DEPTH_F32);
        group->appendTransform(table);
    }
    if (shaper.kind == ShaperKind::log2) {
        // logSideSlope * log2(x + offset) + logSideOffset, 0 at min and 1 at max.
        const double low = std::log2(shaper.min + shaper.offset);
        const double slope = 1.0 / (std::log2(shaper.max + shaper.offset) - low);
        const OCIO::LogAffineTransformRcPtr log = OCIO::LogAffineTransform::Create();
        log->setBase(2.0);
        log->setLinSideSlopeValue({1.0, 1.0, 1.0});
        log->setLinSideOffsetValue({shaper.offset, shaper.offset, shaper.offset});
        log->setLogSideSlopeValue({slope, slope, slope});
        log->setLogSideOffsetValue({-slope * low, -slope * low, -slope * low});
        group->appendTransform(log);
    }
    const auto n = static_cast<unsigned long>(lut.size);
    const OCIO::Lut3DTransformRcPtr cube = OCIO::Lut3DTransform::Create(n);
    const float* value = lut.values.data();
    for (unsigned long b = 0; b < n; ++b)
        for (unsigned long g = 0; g < n; ++g)
            for (unsigned long r = 0; r < n; ++r, value += 3)
                cube->setValue(r, g, b, value[0], value[1], value[2]);
    cube->setInterpolation(interpolation);
    cube->setFileOutputBitDepth(OCIO::BIT_DEPTH_F32);
    group->appendTransform(cube);
    return group;
}

void applyToTriples(const ViewProcessor& view, std::vector<float>& rgb) {
    constexpr size_t chunk = 4096;
    const size_t triples = rgb.size() / 3;
    const auto chunks = static_cast<int32_t>((triples + chunk - 1) / chunk);
    forEachRowBand(chunks, [&](int32_t first, int32_t end) {
        const size_t begin = static_cast<size_t>(first) * chunk;
        const size_t count = std::min(static_cast<size_t>(end) * chunk, triples) - begin;
        view.apply(rgb.data() + 3 * begin, count);
    });
}

} // namespace huecast
