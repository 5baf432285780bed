/*
 * Runs colour processors in place over packed float RGB, and builds the one that takes a source
 * space to linear Rec.709. The target is looked for in the configuration first, and the library's
 * built-in configuration serves only when it has none. A conversion that would change nothing
 * comes back as null, so a caller tests for that before handing the result to applyToRgbRows,
 * which needs a processor.
 */
#include "color/RgbRows.h"

#include <cstring>

namespace huecast {

namespace {

constexpr const char* linearRec709Id = "lin_rec709_scene";
constexpr const char* linearRec709Alias = "lin_rec709";

// The configuration's own name for linear Rec.709, or empty when it has none.
std::string linearRec709Space(const OCIO::ConstConfigRcPtr& config) {
    // The interop id is tried over all the listed spaces before the alias, so a space that
    // declares the id wins over one that only answers to the alias.
    for (int i = 0; i < config->getNumColorSpaces(); ++i) {
        const OCIO::ConstColorSpaceRcPtr space =
            config->getColorSpace(config->getColorSpaceNameByIndex(i));
        if (space && std::strcmp(space->getInteropID(), linearRec709Id) == 0)
            return space->getName();
    }
    if (const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(linearRec709Alias))
        return space->getName();
    return {};
}

} // namespace

void applyToRgbRows(const OCIO::ConstCPUProcessorRcPtr& cpu, float* pixels, int32_t width,
                    int32_t rows) {
    // The description wraps the caller's buffer without copying it, which is why apply changes the
    // pixels themselves.
    OCIO::PackedImageDesc rgb(pixels, width, rows, 3);
    cpu->apply(rgb);
}

OCIO::ConstCPUProcessorRcPtr linearRec709Conversion(const OCIO::ConstConfigRcPtr& config,
                                                    const std::string& sourceSpace,
                                                    const ContextVars& vars) {
    const std::string target = linearRec709Space(config);
    OCIO::ConstProcessorRcPtr processor =
        target.empty()
            ? OCIO::Config::GetProcessorToBuiltinColorSpace(config, sourceSpace.c_str(),
                                                            linearRec709Alias)
            : config->getProcessor(colorContext(config, vars), sourceSpace.c_str(), target.c_str());
    if (processor->isNoOp())
        return nullptr;
    return processor->getDefaultCPUProcessor();
}

} // namespace huecast
