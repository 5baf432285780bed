// The probe command: one input, or a list of inputs answered one by one.
#pragma once

#include "probe/ProbeRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Writes the report of the one input, or the answers for the list; returns the exit status.
int runProbe(const ProbeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
