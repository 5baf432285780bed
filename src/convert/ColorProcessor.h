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

OCIO::ConstCPUProcessorRcPtr
buildColorProcessor(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                    const std::string& display, const std::string& view,
                    const std::string& lookFile, const std::string& cccid);

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to);

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame);

} // namespace huecast
