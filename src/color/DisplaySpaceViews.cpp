// The two halves are taken from processors as transforms (createGroupTransform) and joined: the
// table is copied, not computed again.
#include "color/DisplaySpaceViews.h"

namespace huecast {

namespace {

// Splits a display/view processor at the display reference so that the costly second half is built
// once. The constructor keeps that half, the space's encoding, and a bare configuration in which
// the same space has no transforms; view then builds only the first half from the bare
// configuration and appends the encoding. The other direction, to, runs the encoding backwards and
// appends another space's encoding. Where the split would not give the library's own result, both
// methods build the processor whole from the real configuration.
OCIO::ConstGroupTransformRcPtr encodingOf(const OCIO::ConstConfigRcPtr& config,
                                          const OCIO::ConstColorSpaceRcPtr& space) {
    if (const OCIO::ConstTransformRcPtr from =
            space->getTransform(OCIO::COLORSPACE_DIR_FROM_REFERENCE))
        return config->getProcessor(from)->createGroupTransform();
    // A space defined only towards the reference is turned round: the inverse of that transform
    // leads from the reference to its codes.
    if (const OCIO::ConstTransformRcPtr to = space->getTransform(OCIO::COLORSPACE_DIR_TO_REFERENCE))
        return config->getProcessor(to, OCIO::TRANSFORM_DIR_INVERSE)->createGroupTransform();
    // With neither transform the space equals its reference, and an empty group changes nothing.
    return OCIO::GroupTransform::Create();
}

OCIO::ConstConfigRcPtr withoutTransforms(const OCIO::ConstConfigRcPtr& config,
                                         const OCIO::ConstColorSpaceRcPtr& space) {
    const OCIO::ConfigRcPtr bare = config->createEditableCopy();
    bare->setProcessorCacheFlags(config->getProcessorCacheFlags());
    const OCIO::ColorSpaceRcPtr reference = space->createEditableCopy();
    reference->setTransform(nullptr, OCIO::COLORSPACE_DIR_FROM_REFERENCE);
    reference->setTransform(nullptr, OCIO::COLORSPACE_DIR_TO_REFERENCE);
    // Adding a space under a name already in use replaces the old one, so displays and views that
    // name it now stop at the reference.
    bare->addColorSpace(reference);
    return bare;
}

// The copies keep the group's transforms apart from the source's, so the one stored encoding can
// serve every call.
void appendCopies(const OCIO::GroupTransformRcPtr& group,
                  const OCIO::ConstGroupTransformRcPtr& transforms) {
    for (int i = 0; i < transforms->getNumTransforms(); ++i)
        group->appendTransform(transforms->getTransform(i)->createEditableCopy());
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
    : config_(config), space_(config->getColorSpace(displaySpace.c_str())) {
    // Checked before the two halves are built, as both read through this pointer.
    if (!space_)
        throw OCIO::Exception("The configuration has no such color space.");
    encoding_ = encodingOf(config, space_);
    bare_ = withoutTransforms(config, space_);
}

ConstViewProcessorPtr DisplaySpaceViews::view(const char* display, const char* view) const {
    const char* looks = config_->getDisplayViewLooks(display, view);
    if (looks && *looks)
        return guardedView(sceneLinearView(config_, display, view)->getDefaultCPUProcessor());
    const OCIO::GroupTransformRcPtr whole =
        sceneLinearView(bare_, display, view)->createGroupTransform();
    // The bare view ends in reference values, so the encoding has to come last to turn them into
    // the space's codes.
    appendCopies(whole, encoding_);
    return guardedView(config_->getProcessor(whole)->getDefaultCPUProcessor());
}

OCIO::ConstCPUProcessorRcPtr DisplaySpaceViews::to(const char* otherSpace) const {
    const OCIO::ConstColorSpaceRcPtr other = config_->getColorSpace(otherSpace);
    // The library takes a space to its reference by its own to-reference transform where it has
    // one, and bypasses data spaces: those are built whole.
    if (!other || space_->getTransform(OCIO::COLORSPACE_DIR_TO_REFERENCE) ||
        space_->getReferenceSpaceType() != OCIO::REFERENCE_SPACE_DISPLAY ||
        other->getReferenceSpaceType() != OCIO::REFERENCE_SPACE_DISPLAY || space_->isData() ||
        other->isData())
        return config_->getProcessor(space_->getName(), otherSpace)->getDefaultCPUProcessor();
    const OCIO::GroupTransformRcPtr decoding = OCIO::GroupTransform::Create();
    appendCopies(decoding, encoding_);
    // Inverting the group also reverses its order: an encoding of A then B is undone as B
    // inverted, then A inverted.
    decoding->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
    const OCIO::GroupTransformRcPtr whole = OCIO::GroupTransform::Create();
    whole->appendTransform(decoding);
    // Both spaces are display-referred here, so the decoded values are already in the reference
    // the other encoding starts from.
    whole->appendTransform(encodingOf(config_, other)->createEditableCopy());
    return config_->getProcessor(whole)->getDefaultCPUProcessor();
}

} // namespace huecast
