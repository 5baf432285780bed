// The probe command and its one-line JSON report.
#pragma once

#include "core/Options.h"
#include "input/ColorHint.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"

#include <OpenColorIO/OpenColorIO.h>

#include <ostream>
#include <string>
#include <string_view>

namespace huecast {

void writeProbeReport(std::ostream& out, const SourceImage& image, const InputSet& frames,
                      const ColorHint& hint);

// The report line for the input of options (inputPath, firstFrame, lastFrame), newline included;
// throws whatever probing the input throws, before anything is written.
std::string probeReportLine(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

// Writes the whole line to standard output and flushes it, so that a reader has it at once;
// throws output_error when standard output does not take it all.
void writeOutputLine(std::string_view line);

void runProbe(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
