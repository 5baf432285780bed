// The probe command and its one-line JSON report.
#pragma once

#include "core/Options.h"
#include "input/ColorHint.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"

#include <OpenColorIO/OpenColorIO.h>

#include <ostream>

namespace huecast {

void writeProbeReport(std::ostream& out, const SourceImage& image, const InputSet& frames,
                      const ColorHint& hint);

void runProbe(const Options& options, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
