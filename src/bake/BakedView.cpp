// A baked LUT is measured with the same processor convert applies, so its error is the
// difference a viewer shows from the stream.
#include "bake/BakedView.h"

#include "color/ColorDiagnosis.h"
#include "color/ConvertDefaults.h"
#include "core/JsonNumber.h"
#include "core/JsonQuote.h"

namespace huecast {

namespace {

std::string textOrNull(const std::string& value) {
    return value.empty() ? std::string("null") : jsonQuote(value);
}

std::string codeMember(const CodeError& error) {
    return "{\"max\":" + jsonNumber(error.max) + ",\"p999\":" + jsonNumber(error.p999) + "}";
}

} // namespace

BakedView resolveBakedView(const BakeRequest& request, const OCIO::ConstConfigRcPtr& config) {
    BakedView view{.choice = resolveDisplayChoice(config, request.display, request.srcColorSpace),
                   .source = request.srcColorSpace,
                   .exact = nullptr};
    try {
        view.exact = buildColorProcessor(config, view.source, view.choice);
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, view.source, view.choice);
    }
    return view;
}

MeasuredLut measuredLut(const BakedView& view, const LutShaper& shaper, int32_t size,
                        OCIO::Interpolation interpolation, const OCIO::ConstConfigRcPtr& config) {
    MeasuredLut measured{
        .lut = bakeViewLut(shaper, size, view.exact), .interpolation = interpolation, .error = {}};
    const OCIO::ConstCPUProcessorRcPtr baked =
        config->getProcessor(viewLutTransform(measured.lut, interpolation))
            ->getDefaultCPUProcessor();
    measured.error = measureLutError(lutErrorSamples(shaper, size), view.exact, baked);
    return measured;
}

std::string transformMember(const BakedView& view, const std::string& configName) {
    return "\"transform\":{\"config\":" + jsonQuote(configName) +
           ",\"source\":" + jsonQuote(view.source) +
           ",\"display\":" + jsonQuote(view.choice.display) +
           ",\"view\":" + jsonQuote(view.choice.view) +
           ",\"looks\":" + textOrNull(view.choice.looks) +
           ",\"lookFile\":" + textOrNull(view.choice.lookFile) +
           ",\"cccid\":" + textOrNull(view.choice.cccid) + "}";
}

std::string shaperMember(const LutShaper& shaper) {
    std::string member = "\"shaper\":{\"kind\":" + jsonQuote(shaperKindName(shaper.kind)) +
                         ",\"min\":" + jsonNumber(shaper.min) +
                         ",\"max\":" + jsonNumber(shaper.max);
    if (shaper.kind == ShaperKind::log2 || shaper.kind == ShaperKind::table)
        member += ",\"offset\":" + jsonNumber(shaper.offset);
    if (shaper.kind == ShaperKind::table)
        member += ",\"points\":" + std::to_string(shaper.table.size());
    return member + "}";
}

std::string errorMember(const LutError& error) {
    return "\"error\":{\"maxFloat\":" + jsonNumber(error.maxFloat) +
           ",\"bits8\":" + codeMember(error.eightBit) + ",\"bits10\":" + codeMember(error.tenBit) +
           ",\"samples\":" + std::to_string(error.samples) + "}";
}

} // namespace huecast
