/*
 * Builds the colour processors for a source space and keeps the last set, so a run of frames in
 * one space builds them once.
 */
#include "inspect/SpaceProcessors.h"

#include "color/SourceView.h"

namespace huecast {

// The reference is to the cache's own member: a call with another space overwrites what it refers
// to.
const SpaceProcessors& SpaceProcessorCache::processorsFor(const std::string& sourceSpace) {
    if (built_ && sourceSpace == space_)
        return processors_;
    SpaceProcessors processors;
    const OCIO::ConstProcessorRcPtr toSceneLinear = config_->getProcessor(
        colorContext(config_, choice_.context), sourceSpace.c_str(), OCIO::ROLE_SCENE_LINEAR);
    if (!toSceneLinear->isNoOp())
        processors.toSceneLinear = toSceneLinear->getDefaultCPUProcessor();
    if (withDisplay_)
        processors.display = resolveSourceView(config_, choice_, sourceSpace).exact;
    config_->getDefaultLumaCoefs(processors.luma.data());
    processors_ = std::move(processors);
    space_ = sourceSpace;
    built_ = true;
    return processors_;
}

} // namespace huecast
