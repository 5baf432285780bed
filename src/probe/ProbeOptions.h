// The words of probe's command line.
#pragma once

#include "core/OptionRow.h"
#include "probe/ProbeRequest.h"

namespace huecast {

const CommandOptions<ProbeRequest>& probeOptions();

} // namespace huecast
