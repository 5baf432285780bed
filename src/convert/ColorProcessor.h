// The display/view processor of a convert run and its parallel application to frames.
#pragma once

#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdint>
#include <string>
#include <vector>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

struct ColorProcessor {
    OCIO::ConstCPUProcessorRcPtr cpu;
    std::string sourceSpace;
};

struct RowBand {
    int32_t firstRow = 0;
    int32_t endRow = 0;
    bool operator==(const RowBand&) const = default;
};

OCIO::ConstCPUProcessorRcPtr
buildColorProcessor(const OCIO::ConstConfigRcPtr& config, const std::string& sourceSpace,
                    const std::string& display, const std::string& view,
                    const std::string& lookFile, const std::string& cccid);

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to);

// Rebuilds the display processor only when the source colour space changed; true when it did.
bool keepColorProcessorCurrent(ColorProcessor& processor, const OCIO::ConstConfigRcPtr& config,
                               const std::string& sourceSpace, const std::string& display,
                               const std::string& view, const std::string& lookFile,
                               const std::string& cccid);

// About 16 rows a band, at most one band per hardware thread, at least one band.
std::vector<RowBand> planRowBands(int32_t rows, unsigned hardwareThreads);

void applyInParallel(const OCIO::ConstCPUProcessorRcPtr& cpu, FloatFrame& frame);

} // namespace huecast
