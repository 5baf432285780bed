// The picture is measured, not the container: a 1000 cd/m² P3 view in a Rec.2020 PQ stream was
// mastered on a 1000 cd/m² P3 display, whatever the stream could carry.
#include "color/MasteringDisplay.h"

#include "color/DisplaySpaceViews.h"
#include "color/VideoSignal.h"
#include "color/ViewProcessor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

constexpr const char* xyzRole = "cie_xyz_d65_interchange";
// How far outside a gamut's triangle a chromaticity may lie and still be held by it.
constexpr double gamutTolerance = 2e-3;

using Rgb = std::array<float, 3>;

struct Xy {
    double x = 0, y = 0;
};

Xy chromaticity(const Rgb& xyz) {
    const double total = static_cast<double>(xyz[0]) + xyz[1] + xyz[2];
    return total > 0 ? Xy{xyz[0] / total, xyz[1] / total} : Xy{};
}

// Signed distance of p from the line a-b, positive on the side of c.
double sideOf(const Xy& a, const Xy& b, const Xy& c, const Xy& p) {
    const auto cross = [](const Xy& o, const Xy& u, const Xy& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double sign = cross(a, b, c) >= 0 ? 1 : -1;
    return sign * cross(a, b, p) / length;
}

bool holds(const Chromaticities& gamut, const Xy& p) {
    const Xy r{gamut[0], gamut[1]}, g{gamut[2], gamut[3]}, b{gamut[4], gamut[5]};
    return sideOf(r, g, b, p) >= -gamutTolerance && sideOf(g, b, r, p) >= -gamutTolerance &&
           sideOf(b, r, g, p) >= -gamutTolerance;
}

// The Y row of the matrix from linear RGB in these primaries to CIE XYZ, white at Y 1: each
// primary's XYZ column (x/y, 1, z/y) scaled so that the three add up to the white's.
std::array<double, 3> luminanceWeights(const StandardPrimaries& standard) {
    const auto column = [&](size_t i) {
        const double x = standard.xy[2 * i], y = standard.xy[2 * i + 1];
        return std::array<double, 3>{x / y, 1.0, (1 - x - y) / y};
    };
    const std::array<double, 3> r = column(0), g = column(1), b = column(2), w = column(3);
    const auto det = [](const std::array<double, 3>& a, const std::array<double, 3>& b2,
                        const std::array<double, 3>& c) {
        return a[0] * (b2[1] * c[2] - b2[2] * c[1]) - b2[0] * (a[1] * c[2] - a[2] * c[1]) +
               c[0] * (a[1] * b2[2] - a[2] * b2[1]);
    };
    const double d = det(r, g, b);
    return {det(w, g, b) / d, det(r, w, b) / d, det(r, g, w) / d};
}

const StandardPrimaries* primaries(std::string_view name) {
    for (const StandardPrimaries& standard : standardPrimaries())
        if (standard.name == name)
            return &standard;
    return nullptr;
}

// Saturated source colours at many levels: primaries and secondaries of the scene space, whose
// outputs reach the edge of whatever gamut the view maps into.
std::vector<Rgb> saturatedInputs() {
    std::vector<Rgb> inputs;
    const Rgb hues[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (int stop = -4; stop <= 8; ++stop)
        for (const Rgb& hue : hues) {
            const auto level = static_cast<float>(std::exp2(stop));
            inputs.push_back({hue[0] * level, hue[1] * level, hue[2] * level});
        }
    return inputs;
}

// Four decimals in the "C" locale's spelling, whatever the process's locale.
std::string fixed(double value) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.0000");
}

} // namespace

bool measuresMastering(const OCIO::ConstConfigRcPtr& config,
                       const std::optional<VideoSignal>& tenBitSignal) {
    return tenBitSignal &&
           (tenBitSignal->transfer == "smpte2084" || tenBitSignal->transfer == "arib-std-b67") &&
           config->hasRole(xyzRole) && config->hasRole(OCIO::ROLE_SCENE_LINEAR) &&
           primaries(tenBitSignal->primaries);
}

OCIO::ConstCPUProcessorRcPtr codesToXyz(const OCIO::ConstConfigRcPtr& config,
                                        const std::string& space) {
    return config->getProcessor(space.c_str(), xyzRole)->getDefaultCPUProcessor();
}

OCIO::ConstCPUProcessorRcPtr codesToXyz(const DisplaySpaceViews& views) {
    return views.to(xyzRole);
}

std::optional<MasteringDisplay> masteringDisplay(const OCIO::ConstConfigRcPtr& config,
                                                 const char* display, const char* view) {
    return masteringDisplay(config, display, view,
                            streamVideoSignal(config, display, view, YuvFormat::yuv420p10le));
}

std::optional<MasteringDisplay> masteringDisplay(const OCIO::ConstConfigRcPtr& config,
                                                 const char* display, const char* view,
                                                 const std::optional<VideoSignal>& signal) {
    if (!measuresMastering(config, signal))
        return std::nullopt;
    const OCIO::ConstCPUProcessorRcPtr toXyz =
        codesToXyz(config, config->getResolvedDisplayViewColorSpaceName(display, view));
    const ConstViewProcessorPtr through =
        guardedView(sceneLinearView(config, display, view)->getDefaultCPUProcessor());
    return measureMastering(*signal, *through, *toXyz);
}

std::optional<MasteringDisplay> measureMastering(const VideoSignal& signal,
                                                 const ViewProcessor& through,
                                                 const OCIO::CPUProcessor& toXyz) {
    // The codes the stream holds.
    const auto coded = [&](Rgb rgb) {
        through.apply(rgb.data(), 1);
        for (float& channel : rgb)
            channel = std::isfinite(channel) ? std::fmin(std::fmax(channel, 0.0f), 1.0f) : 0.0f;
        return rgb;
    };
    // The luminance of a grey's codes in cd/m², by the standard's own curve and the container's
    // primaries.
    const std::array<double, 3> weights = luminanceWeights(*primaries(signal.primaries));
    const bool pq = signal.transfer == "smpte2084";
    const auto greyNits = [&](float level) {
        const Rgb code = coded({level, level, level});
        std::array<double, 3> light{};
        if (pq) {
            for (size_t c = 0; c < 3; ++c)
                light[c] = pqNits(code[c]);
        } else {
            // BT.2100's OOTF: each channel's scene light scaled by the pixel's scene luminance.
            std::array<double, 3> scene{};
            for (size_t c = 0; c < 3; ++c)
                scene[c] = hlgSceneLight(code[c]);
            const double sceneLuminance = 0.2627 * scene[0] + 0.6780 * scene[1] + 0.0593 * scene[2];
            for (size_t c = 0; c < 3; ++c)
                light[c] = hlgPeakNits * std::pow(sceneLuminance, 0.2) * scene[c];
        }
        return weights[0] * light[0] + weights[1] * light[1] + weights[2] * light[2];
    };
    MasteringDisplay mastering;
    mastering.minNits = greyNits(0.0f);
    for (int stop = -8; stop <= 16; ++stop)
        mastering.maxNits =
            std::fmax(mastering.maxNits, greyNits(std::exp2f(static_cast<float>(stop))));
    // A float code holds the light to about 0.0002 cd/m² at 1000: the peak to a hundredth,
    // which encoders' 0.0001 units then state exactly.
    mastering.maxNits = std::round(mastering.maxNits * 100) / 100;

    std::vector<Xy> outputs;
    for (const Rgb& input : saturatedInputs()) {
        Rgb xyz = coded(input);
        toXyz.applyRGB(xyz.data());
        outputs.push_back(chromaticity(xyz));
    }
    const StandardPrimaries* container = nullptr;
    for (const char* word : {"rec709", "p3d65", "rec2020"}) {
        const StandardPrimaries* candidate = findPrimaries(word);
        bool all = true;
        for (const Xy& p : outputs)
            all = all && holds(candidate->xy, p);
        if (all) {
            container = candidate;
            break;
        }
    }
    if (!container)
        return std::nullopt;
    mastering.xy = container->xy;
    return mastering;
}

std::string x265MasterDisplay(const MasteringDisplay& m) {
    const auto xy = [&](size_t i) {
        return "(" + std::to_string(std::lround(m.xy[i] * 50000.0)) + "," +
               std::to_string(std::lround(m.xy[i + 1] * 50000.0)) + ")";
    };
    return "G" + xy(2) + "B" + xy(4) + "R" + xy(0) + "WP" + xy(6) + "L(" +
           std::to_string(std::lround(m.maxNits * 10000)) + "," +
           std::to_string(std::lround(m.minNits * 10000)) + ")";
}

std::string svtAv1MasteringDisplay(const MasteringDisplay& m) {
    const auto xy = [&](size_t i) { return "(" + fixed(m.xy[i]) + "," + fixed(m.xy[i + 1]) + ")"; };
    return "G" + xy(2) + "B" + xy(4) + "R" + xy(0) + "WP" + xy(6) + "L(" + fixed(m.maxNits) + "," +
           fixed(m.minNits) + ")";
}

} // namespace huecast
