// The probe of many inputs in one run: one answer line per line of the input list.
#pragma once

#include "probe/ProbeRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Answers every line of request.inputsFrom, in order, with the line that a probe of that line
// alone writes: its report on success, else its error line, both on standard output and each
// flushed at once. Returns 0 when every input succeeded, else the exit status of the first that
// failed. Throws for the run's own failures: an unreadable list, a lost standard output.
int runProbeList(const ProbeRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
