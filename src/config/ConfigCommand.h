// The config command: the colour configuration described for an application's menus.
#pragma once

#include "config/ConfigRequest.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// Writes the configuration's line to standard output; returns the exit status.
int runConfig(const ConfigRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
