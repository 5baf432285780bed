// Builds OpenColorIO processors and applies them in place on row bands of the shared pool.
#include "color/ColorProcessor.h"

#include <filesystem>

namespace huecast {

OCIO::GroupTransformRcPtr displayTransform(const std::string& sourceSpace,
                                           const DisplayChoice& choice) {
    const OCIO::GroupTransformRcPtr group = OCIO::GroupTransform::Create();
    if (!choice.lookFile.empty()) {
        // The look acts on the source pixels, before the view.
        const OCIO::FileTransformRcPtr look = OCIO::FileTransform::Create();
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
    const OCIO::DisplayViewTransformRcPtr displayView = OCIO::DisplayViewTransform::Create();
    displayView->setSrc(sourceSpace.c_str());
    displayView->setDisplay(choice.display.c_str());
    displayView->setView(choice.view.c_str());
    group->appendTransform(displayView);
    return group;
}

OCIO::ConstCPUProcessorRcPtr buildColorProcessor(const OCIO::ConstConfigRcPtr& config,
                                                 const std::string& sourceSpace,
                                                 const DisplayChoice& choice) {
    return config->getProcessor(displayTransform(sourceSpace, choice))->getDefaultCPUProcessor();
}

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to) {
    return config->getProcessor(from.c_str(), to.c_str())->getDefaultCPUProcessor();
}

} // namespace huecast
