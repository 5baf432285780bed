// The views of one display colour space, made without building the space's encoding once per
// view: the colour library makes PQ's table of 65536 entries afresh for every processor that
// ends in a PQ space, which was most of what config spent measuring its HDR views.
#pragma once

#include "color/ViewProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

class DisplaySpaceViews {
public:
    // Builds the space's encoding from the display reference once. Throws the library's
    // exception when it cannot be built.
    DisplaySpaceViews(const OCIO::ConstConfigRcPtr& config, const std::string& displaySpace);

    // The guarded processor of a display/view of this space from scene_linear: the view's
    // operations up to the display reference, then the encoding's. That is the list of operations
    // the display/view's own processor holds, optimised alike, so every output is the same bit
    // for bit. A view with looks is built whole: a look may pass through the space itself.
    // Throws the library's exception for a view it cannot build.
    ConstViewProcessorPtr view(const char* display, const char* view) const;

    // The processor from the space's codes to another display-referred colour space (a role's
    // name will do): where the space is defined from the display reference, the encoding's
    // operations inverted, then the other space's; otherwise, built whole.
    OCIO::ConstCPUProcessorRcPtr to(const char* otherSpace) const;

private:
    OCIO::ConstConfigRcPtr config_;
    OCIO::ConstColorSpaceRcPtr space_;
    OCIO::ConstConfigRcPtr bare_; // the same with the space the display reference itself
    OCIO::ConstGroupTransformRcPtr encoding_;
};

// A display/view's processor from scene_linear, whole.
OCIO::ConstProcessorRcPtr sceneLinearView(const OCIO::ConstConfigRcPtr& config, const char* display,
                                          const char* view);

} // namespace huecast
