// The processors a frame is shown through: the display/view with its looks, and conversions
// between colour spaces.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// What a frame is shown through, whatever its source space: a look file (with a CDL id), looks
// of the configuration, then the display and view. Empty strings add nothing.
struct DisplayChoice {
    std::string display;
    std::string view;
    std::string lookFile;
    std::string cccid;
    std::string looks; // comma-separated, as OpenColorIO takes them

    bool operator==(const DisplayChoice&) const = default;
};

// The whole transform of the choice from the source space, as one group: what the CPU processor
// applies and what a GPU shader or a baked LUT describes.
OCIO::GroupTransformRcPtr displayTransform(const std::string& sourceSpace,
                                           const DisplayChoice& choice);

OCIO::ConstCPUProcessorRcPtr buildColorProcessor(const OCIO::ConstConfigRcPtr& config,
                                                 const std::string& sourceSpace,
                                                 const DisplayChoice& choice);

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to);

} // namespace huecast
