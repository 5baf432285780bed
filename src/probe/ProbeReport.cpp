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

// A layer without red is measured by channel 0 of its subimage. The stored size is the fallback: a
// half channel has 2 bytes, one component and no array, so 16 bits.
int bitDepth(const OIIO::ImageSpec& spec, const ImageLayer& layer) {
    const OIIO::TypeDesc type = storedType(spec, std::max(layer.red, 0));
    // A type that is no array has arraylen 0, and an array of unknown length a negative one. Both
    // count as one element, or the product would be zero or wrap.
    const int arrayLength = type.arraylen < 2 ? 1 : type.arraylen;
    const auto bytes =
        type.basesize() * static_cast<size_t>(type.aggregate) * static_cast<size_t>(arrayLength);
    // The file's own figure wins when there is one, since 10-bit samples unpacked into 16-bit
    // storage would otherwise be reported as 16.
    return spec.get_int_attribute("oiio:BitsPerSample", static_cast<int>(8 * bytes));
}

float pixelAspect(const OIIO::ImageSpec& spec) {
    const float value = spec.get_float_attribute("PixelAspectRatio", 1.0f);
    // JSON has no spelling for infinity or NaN, so such a ratio is reported as square pixels.
    return std::isfinite(value) ? value : 1.0f;
}

// The red channel speaks for the layer, as it does for bitDepth; a layer without one has its first
// channel speak.
const char* sampleType(const SourceImage& image, const ImageLayer& layer) {
    const OIIO::ImageSpec& spec = image.specs[static_cast<size_t>(layer.subimage)];
    // channels must not be empty here. channelindex gives -1 for a name it does not find, which
    // the next line turns into channel 0.
    const int channel = layer.red >= 0 ? layer.red : spec.channelindex(layer.channels.front());
    // OpenImageIO keeps the text of type names for the life of the process, so the pointer
    // outlives the temporary TypeDesc.
    return storedType(spec, std::max(channel, 0)).c_str();
}

// Continues the object that writeProbeReport has open, hence the leading comma and no closing
// brace.
void writeDetail(std::ostream& out, const SourceImage& image, const InputSet& frames) {
    const Failure* refusal = readRefusal(image);
    // Exactly one of the two members is null: either the layer has a name to report or the refusal
    // has a message.
    out << ",\"defaultLayer\":" << (refusal ? "null" : jsonQuote(image.selectedLayer().name))
        << ",\"defaultLayerMessage\":" << (refusal ? jsonQuote(refusal->message) : "null");
    const MissingFrames missing = findMissingFrames(frames, listedMissingFrames);
    out << ",\"missingFrames\":[";
    for (size_t i = 0; i < missing.first.size(); ++i)
        out << (i ? "," : "") << missing.first[i];
    out << "],\"missingFrameCount\":" << missing.count
        << ",\"movie\":" << (image.movie ? "true" : "false");
}

} // namespace

// Needs at least one frame and a valid selected layer, since front(), back() and selectedSpec()
// check nothing. The top-level width and height are those of the display window, not of the stored
// pixels.
void writeProbeReport(std::ostream& out, const SourceImage& image, const InputSet& frames,
                      const ColorHint& hint, bool detail) {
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
        out << ']';
        if (detail)
            out << ",\"sampleType\":" << jsonQuote(sampleType(image, layer)) << ",\"deep\":"
                << (image.specs[static_cast<size_t>(layer.subimage)].deep ? "true" : "false");
        out << '}';
    }
    out << "],\"bitDepth\":" << bitDepth(spec, image.selectedLayer());

    // An empty colour space means no hint was found, and then the source is null as well, whatever
    // it holds.
    const bool hinted = !hint.colorSpace.empty();
    out << ",\"colorSpaceHint\":" << (hinted ? jsonQuote(hint.colorSpace) : "null")
        << ",\"hintSource\":" << (hinted ? jsonQuote(hint.hintSource) : "null")
        << ",\"pixelAspect\":" << pixelAspect(spec);
    if (detail)
        writeDetail(out, image, frames);
    out << "}\n";
}

std::string probeReportLine(const ProbeRequest& request,
                            const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    // A probe may look at a sequence with gaps, unless it names a frame range.
    const InputSet frames = resolveInput({.path = request.input,
                                          .firstFrame = request.firstFrame,
                                          .lastFrame = request.lastFrame,
                                          .gapsAllowed = true});
    // Only the first frame is opened and stands for the whole sequence. The empty layer name asks
    // for the default layer.
    const SourceImage image = openSourceImage(frames.front().path, "");
    const ColorHint hint = computeColorHint(image, frames.front().path, config);

    std::ostringstream line;
    // Must come before anything is written: another locale could print 1920 as 1,920 or 1.5 as 1,5
    // and break the JSON.
    line.imbue(std::locale::classic());
    writeProbeReport(line, image, frames, hint, request.detail);
    return std::move(line).str();
}

} // namespace huecast
