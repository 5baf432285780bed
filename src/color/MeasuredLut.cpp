// The LUT is measured with the processor that applies it, so its error is the difference a
// viewer of the file, or of convert's preview, shows from the exact stream.
#include "color/MeasuredLut.h"

#include "core/Error.h"
#include "core/JsonNumber.h"
#include "core/OptionValues.h"

#include <mutex>

namespace huecast {

namespace {

std::string codeJson(const CodeError& error) {
    return "{\"max\":" + jsonNumber(error.max) + ",\"p999\":" + jsonNumber(error.p999) + "}";
}

} // namespace

int32_t parseLutSize(const std::string& value) {
    const int32_t size = parseInteger(value);
    if (size < minLutSize || size > maxLutSize)
        throw Error(failures::lutSizeOutOfRange).withOption("--lut-size", value);
    return size;
}

uint64_t lutBuildBytes(int32_t size, LutMeasure measure) {
    // Measured peaks of this build: about 7 lattice-sized copies and a few MiB to make a LUT, 10
    // and some 40 MiB with its error; these keep a margin above them.
    constexpr uint64_t mebibyte = 1024 * 1024;
    const uint64_t lattice = uint64_t{12} * static_cast<uint64_t>(size) *
                             static_cast<uint64_t>(size) * static_cast<uint64_t>(size);
    return measure == LutMeasure::measured ? 10 * lattice + 48 * mebibyte
                                           : 7 * lattice + 8 * mebibyte;
}

MeasuredLut measuredLut(const OCIO::ConstConfigRcPtr& config, const ViewProcessor& exact,
                        const LutShaper& shaper, int32_t size, OCIO::Interpolation interpolation,
                        LutMeasure measure) {
    MeasuredLut measured{.lut = bakeViewLut(shaper, size, exact),
                         .interpolation = interpolation,
                         .processor = nullptr,
                         .cpu = nullptr,
                         .error = std::nullopt};
    measured.processor = config->getProcessor(viewLutTransform(measured.lut, interpolation));
    measured.cpu = guardedView(measured.processor->getDefaultCPUProcessor());
    if (measure == LutMeasure::measured)
        measured.error = measureLutError(lutErrorSamples(shaper, size), exact, *measured.cpu);
    return measured;
}

namespace {

struct KeptLut {
    OCIO::ConstConfigRcPtr config;
    std::string sourceSpace;
    OCIO::ConstCPUProcessorRcPtr exact;
    int32_t size = 0;
    std::optional<MeasuredLut> lut;
};

// Never destroyed: the library's objects may not outlive its own statics at exit.
KeptLut& keptLut() {
    static KeptLut* const kept = new KeptLut;
    return *kept;
}

std::mutex keptLutMutex;

} // namespace

void keepClfLut(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                const ConstViewProcessorPtr& exact, int32_t size) {
    MeasuredLut lut = clfLut(config, sourceSpace, *exact, size, LutMeasure::measured);
    const std::lock_guard<std::mutex> lock(keptLutMutex);
    keptLut() = {config, sourceSpace, exact->cpu(), size, std::move(lut)};
}

MeasuredLut clfLut(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                   const ViewProcessor& exact, int32_t size, LutMeasure measure) {
    {
        // Handed over once: the job holds it from here on, and nothing else keeps its memory.
        const std::lock_guard<std::mutex> lock(keptLutMutex);
        KeptLut& kept = keptLut();
        if (kept.lut && kept.config == config && kept.sourceSpace == sourceSpace &&
            kept.exact == exact.cpu() && kept.size == size) {
            MeasuredLut lut = std::move(*kept.lut);
            kept = {};
            return lut;
        }
    }
    return measuredLut(config, exact, chooseShaper(config, sourceSpace.c_str(), exact, size), size,
                       OCIO::INTERP_TETRAHEDRAL, measure);
}

std::string lutErrorJson(const LutError& error) {
    return "{\"maxFloat\":" + jsonNumber(error.maxFloat) +
           ",\"bits8\":" + codeJson(error.eightBit) + ",\"bits10\":" + codeJson(error.tenBit) +
           ",\"samples\":" + std::to_string(error.samples) + "}";
}

} // namespace huecast
