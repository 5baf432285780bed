// The two halves are taken from processors as transforms (createGroupTransform) and joined: the
// table is copied, not computed again.
#include "color/DisplaySpaceViews.h"

namespace huecast {

namespace {

OCIO::ConstGroupTransformRcPtr encodingOf(const OCIO::ConstConfigRcPtr& config,
                                          const OCIO::ConstColorSpaceRcPtr& space) {
    if (const OCIO::ConstTransformRcPtr from =
            space->getTransform(OCIO::COLORSPACE_DIR_FROM_REFERENCE))
        return config->getProcessor(from)->createGroupTransform();
    if (const OCIO::ConstTransformRcPtr to = space->getTransform(OCIO::COLORSPACE_DIR_TO_REFERENCE))
        return config->getProcessor(to, OCIO::TRANSFORM_DIR_INVERSE)->createGroupTransform();
    return OCIO::GroupTransform::Create();
}

OCIO::ConstConfigRcPtr withoutTransforms(const OCIO::ConstConfigRcPtr& config,
                                         const OCIO::ConstColorSpaceRcPtr& space) {
    const OCIO::ConfigRcPtr bare = config->createEditableCopy();
    bare->setProcessorCacheFlags(config->getProcessorCacheFlags());
    const OCIO::ColorSpaceRcPtr reference = space->createEditableCopy();
    reference->setTransform(nullptr, OCIO::COLORSPACE_DIR_FROM_REFERENCE);
    reference->setTransform(nullptr, OCIO::COLORSPACE_DIR_TO_REFERENCE);
    bare->addColorSpace(reference);
    return bare;
}

} // namespace

OCIO::ConstProcessorRcPtr sceneLinearView(const OCIO::ConstConfigRcPtr& config, const char* display,
                                          const char* view) {
    const OCIO::DisplayViewTransformRcPtr transform = OCIO::DisplayViewTransform::Create();
    transform->setSrc(OCIO::ROLE_SCENE_LINEAR);
    transform->setDisplay(display);
    transform->setView(view);
    return config->getProcessor(transform);
}

DisplaySpaceViews::DisplaySpaceViews(const OCIO::ConstConfigRcPtr& config,
                                     const std::string& displaySpace)
    : config_(config) {
    const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(displaySpace.c_str());
    if (!space)
        throw OCIO::Exception("The configuration has no such color space.");
    encoding_ = encodingOf(config, space);
    bare_ = withoutTransforms(config, space);
}

ConstViewProcessorPtr DisplaySpaceViews::view(const char* display, const char* view) const {
    const char* looks = config_->getDisplayViewLooks(display, view);
    if (looks && *looks)
        return guardedView(sceneLinearView(config_, display, view)->getDefaultCPUProcessor());
    const OCIO::GroupTransformRcPtr whole =
        sceneLinearView(bare_, display, view)->createGroupTransform();
    for (int i = 0; i < encoding_->getNumTransforms(); ++i)
        whole->appendTransform(encoding_->getTransform(i)->createEditableCopy());
    return guardedView(config_->getProcessor(whole)->getDefaultCPUProcessor());
}

} // namespace huecast
