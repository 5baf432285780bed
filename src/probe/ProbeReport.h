// The probe command and its one-line JSON report.
#pragma once

#include "input/ColorHint.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"
#include "probe/ProbeRequest.h"

#include <OpenColorIO/OpenColorIO.h>

#include <ostream>
#include <string>

namespace huecast {

// The members of the detail follow the others, so a reader of the plain line reads it unchanged.
void writeProbeReport(std::ostream& out, const SourceImage& image, const InputSet& frames,
                      const ColorHint& hint, bool detail = false);

// How many missing frame numbers the detail lists; missingFrameCount counts them all.
inline constexpr size_t listedMissingFrames = 100;

// The report line for the request's one input and frame range, newline included; throws whatever
// probing the input throws, before anything is written.
std::string probeReportLine(const ProbeRequest& request,
                            const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
