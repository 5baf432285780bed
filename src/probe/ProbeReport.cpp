// Writes what probe learned as one JSON line: fixed keys, fixed order, no spaces.
#include "probe/ProbeReport.h"

#include "core/JsonQuote.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace huecast {

namespace {

void writeWindow(std::ostream& out, int x, int y, int width, int height) {
    out << "{\"x\":" << x << ",\"y\":" << y << ",\"width\":" << width << ",\"height\":" << height
        << '}';
}

int bitDepth(const OIIO::ImageSpec& spec, const ImageLayer& layer) {
    const auto channel = static_cast<size_t>(std::max(layer.red, 0));
    const OIIO::TypeDesc type =
        channel < spec.channelformats.size() ? spec.channelformats[channel] : spec.format;
    const int arrayLength = type.arraylen < 2 ? 1 : type.arraylen;
    const auto bytes =
        type.basesize() * static_cast<size_t>(type.aggregate) * static_cast<size_t>(arrayLength);
    return spec.get_int_attribute("oiio:BitsPerSample", static_cast<int>(8 * bytes));
}

float pixelAspect(const OIIO::ImageSpec& spec) {
    const float value = spec.get_float_attribute("PixelAspectRatio", 1.0f);
    return std::isfinite(value) ? value : 1.0f;
}

} // namespace

void writeProbeReport(std::ostream& out, const SourceImage& image, const InputSet& frames,
                      const ColorHint& hint) {
    const OIIO::ImageSpec& spec = image.selectedSpec();
    out << "{\"width\":" << spec.full_width << ",\"height\":" << spec.full_height
        << ",\"displayWindow\":";
    writeWindow(out, spec.full_x, spec.full_y, spec.full_width, spec.full_height);
    out << ",\"dataWindow\":";
    writeWindow(out, spec.x, spec.y, spec.width, spec.height);
    out << ",\"frames\":{\"first\":" << frames.front().frameNumber
        << ",\"last\":" << frames.back().frameNumber << ",\"count\":" << frames.size() << "}";

    out << ",\"layers\":[";
    for (size_t i = 0; i < image.layers.size(); ++i) {
        const ImageLayer& layer = image.layers[i];
        out << (i ? "," : "") << "{\"name\":" << jsonQuote(layer.name) << ",\"channels\":[";
        for (size_t c = 0; c < layer.channels.size(); ++c)
            out << (c ? "," : "") << jsonQuote(layer.channels[c]);
        out << "]}";
    }
    out << "],\"bitDepth\":" << bitDepth(spec, image.selectedLayer());

    const bool hinted = !hint.colorSpace.empty();
    out << ",\"colorSpaceHint\":" << (hinted ? jsonQuote(hint.colorSpace) : "null")
        << ",\"hintSource\":" << (hinted ? jsonQuote(hint.hintSource) : "null")
        << ",\"pixelAspect\":" << pixelAspect(spec) << "}\n";
}

std::string probeReportLine(const ProbeRequest& request,
                            const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    // A probe may look at a sequence with gaps, unless it names a frame range.
    const InputSet frames =
        resolveInput({request.input, request.firstFrame, request.lastFrame, true});
    const SourceImage image = openSourceImage(frames.front().path, "");
    const ColorHint hint = computeColorHint(image, frames.front().path, config);

    std::ostringstream line;
    line.imbue(std::locale::classic());
    writeProbeReport(line, image, frames, hint);
    return std::move(line).str();
}

} // namespace huecast
