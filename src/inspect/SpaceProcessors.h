// The processors an inspect run measures a source space through, built once per space.
#pragma once

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <string>
#include <utility>

namespace huecast {

struct SpaceProcessors {
    // Source to the configuration's scene_linear role; null when the source is that space.
    OCIO::ConstCPUProcessorRcPtr toSceneLinear;
    // What convert shows the source through, guarded as convert applies it; built only when
    // something is shown.
    ConstViewProcessorPtr display;
    // The configuration's luma coefficients, for luminance in scene-linear terms.
    std::array<double, 3> luma{};
};

class SpaceProcessorCache {
public:
    // withDisplay: the display processor is built too (for --at and --display-histogram).
    SpaceProcessorCache(OCIO::ConstConfigRcPtr config, DisplayChoice choice, bool withDisplay)
        : config_(std::move(config)), choice_(std::move(choice)), withDisplay_(withDisplay) {}

    // Rebuilt only when the space differs from the last frame's.
    const SpaceProcessors& processorsFor(const std::string& sourceSpace);

private:
    OCIO::ConstConfigRcPtr config_;
    DisplayChoice choice_;
    bool withDisplay_;
    std::string space_;
    bool built_ = false;
    SpaceProcessors processors_;
};

} // namespace huecast
