// The display/view processor of a convert run and its parallel application to frames.
#pragma once

#include "core/RowBands.h"
#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <string>
#include <vector>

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
};

OCIO::ConstCPUProcessorRcPtr buildColorProcessor(const OCIO::ConstConfigRcPtr& config,
                                                 const std::string& sourceSpace,
                                                 const DisplayChoice& choice);

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to);

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame);

} // namespace huecast
