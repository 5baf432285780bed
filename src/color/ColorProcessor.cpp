// Builds OpenColorIO processors and applies them in place on row bands of the shared pool.
#include "color/ColorProcessor.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace huecast {

// Turns a DisplayChoice into one ordered group of transforms and has the configuration build a
// processor from it. displayProcessor joins that group with the context from colorContext, and
// buildColorProcessor guards the default CPU processor of the result; buildSpaceConversion shares
// only the context and goes straight from space to space, unguarded. The group holds the look
// file, then the looks, then either the colour space conversion or the display and view. The order
// matters: each part takes the pixels the one before leaves, and all but the look file are told
// these are in the source space.
OCIO::GroupTransformRcPtr displayTransform(const std::string& sourceSpace,
                                           const DisplayChoice& choice) {
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (!choice.lookFile.empty()) {
        // The look acts on the source pixels, before the view.
        const OCIO::FileTransformRcPtr look = OCIO::FileTransform::Create();
        // An absolute path ties a relative name to the process's working directory, so the
        // configuration's search path has no say in which file is read.
        look->setSrc(std::filesystem::absolute(choice.lookFile).string().c_str());
        if (!choice.cccid.empty())
            look->setCCCId(choice.cccid.c_str());
        group->appendTransform(look);
    }
    if (!choice.looks.empty()) {
        // Each look runs in its own process space; the pixels come back to the source space for
        // the view.
        const OCIO::LookTransformRcPtr looks = OCIO::LookTransform::Create();
        looks->setSrc(sourceSpace.c_str());
        looks->setDst(sourceSpace.c_str());
        looks->setLooks(choice.looks.c_str());
        group->appendTransform(looks);
    }
    if (!choice.colorSpace.empty()) {
        const OCIO::ColorSpaceTransformRcPtr conversion = OCIO::ColorSpaceTransform::Create();
        conversion->setSrc(sourceSpace.c_str());
        conversion->setDst(choice.colorSpace.c_str());
        group->appendTransform(conversion);
        // Returning here lets the colour space win: with a display and view also given, the group
        // still ends in the conversion.
        return group;
    }
    const OCIO::DisplayViewTransformRcPtr displayView = OCIO::DisplayViewTransform::Create();
    displayView->setSrc(sourceSpace.c_str());
    displayView->setDisplay(choice.display.c_str());
    displayView->setView(choice.view.c_str());
    group->appendTransform(displayView);
    return group;
}

OCIO::ConstContextRcPtr colorContext(const OCIO::ConstConfigRcPtr& config,
                                     const ContextVars& vars) {
    if (vars.empty())
        return config->getCurrentContext();
    // The variables go into a copy, since the configuration's own context is const. They are set
    // in order, so a name given twice keeps its later value.
    const OCIO::ContextRcPtr context = config->getCurrentContext()->createEditableCopy();
    for (const auto& [name, value] : vars)
        context->setStringVar(name.c_str(), value.c_str());
    return context;
}

std::string unresolvedContextVariable(const std::string& libraryMessage) {
    // Only the paths the library tried: the reference it quotes first is unresolved by nature.
    constexpr std::string_view tried = "attempts were made:";
    const size_t from = libraryMessage.find(tried);
    if (from == std::string::npos)
        return {};
    const auto isNameChar = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
    };
    for (size_t at = libraryMessage.find('$', from); at != std::string::npos;
         at = libraryMessage.find('$', at + 1)) {
        // In "attempts were made: /luts/${SHOT}/a.cube" first steps over the brace to the S, end
        // stops at the closing brace, and SHOT is returned.
        size_t first = at + 1;
        const bool braced = first < libraryMessage.size() && libraryMessage[first] == '{';
        first += braced ? 1 : 0;
        size_t end = first;
        while (end < libraryMessage.size() && isNameChar(libraryMessage[end]))
            ++end;
        // A lone $ leaves end equal to first, and an opened brace must be closed; otherwise the
        // search goes on after that $.
        if (end > first && (!braced || (end < libraryMessage.size() && libraryMessage[end] == '}')))
            return libraryMessage.substr(first, end - first);
    }
    return {};
}

OCIO::ConstProcessorRcPtr displayProcessor(const OCIO::ConstConfigRcPtr& config,
                                           const std::string& sourceSpace,
                                           const DisplayChoice& choice) {
    return config->getProcessor(colorContext(config, choice.context),
                                displayTransform(sourceSpace, choice), OCIO::TRANSFORM_DIR_FORWARD);
}

ConstViewProcessorPtr buildColorProcessor(const OCIO::ConstConfigRcPtr& config,
                                          const std::string& sourceSpace,
                                          const DisplayChoice& choice) {
    return guardedView(displayProcessor(config, sourceSpace, choice)->getDefaultCPUProcessor());
}

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to,
                                                  const ContextVars& vars) {
    return config->getProcessor(colorContext(config, vars), from.c_str(), to.c_str())
        ->getDefaultCPUProcessor();
}

} // namespace huecast
