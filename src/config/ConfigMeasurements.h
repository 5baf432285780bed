// What config measures of each view through the colour library: the signal of the display colour
// space it shows, and the mastering display of its HDR stream. These are the costly part of the
// report, so each display colour space is measured once, each view's mastering display once, in
// parallel, and the whole is kept for the configuration object: a spare makes it ahead.
#pragma once

#include "color/MasteringDisplay.h"
#include "color/VideoSignal.h"

#include <OpenColorIO/OpenColorIO.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace huecast {

struct ViewMeasurement {
    bool resolved = false; // false: the library refused the display/view, so it has no stream
    std::optional<VideoSignal> signal; // displayVideoSignal's
    std::optional<MasteringDisplay> mastering;
    bool builtFromSceneLinear = false; // its processor from scene_linear was built to measure it
};

class ConfigMeasurements {
public:
    // Measures every view each display of the configuration declares or lists as active.
    explicit ConfigMeasurements(const OCIO_NAMESPACE::ConstConfigRcPtr& config);

    // The measurement of a display/view; one measured above is not measured again.
    ViewMeasurement of(const char* display, const char* view) const;

    // The display/views whose processors from scene_linear were built, in the configuration's
    // own context, without a failure.
    const std::set<std::pair<std::string, std::string>>& builtFromSceneLinear() const {
        return builtFromSceneLinear_;
    }

private:
    OCIO_NAMESPACE::ConstConfigRcPtr config_;
    std::map<std::pair<std::string, std::string>, ViewMeasurement> views_;
    std::set<std::pair<std::string, std::string>> builtFromSceneLinear_;
};

// The measurements of this configuration object, made on first use and kept for the process.
std::shared_ptr<const ConfigMeasurements>
configMeasurements(const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
