// The colour configuration as one JSON line: what an application's menus offer.
#pragma once

#include "config/ConfigRequest.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

// The line, newline included; throws an OpenColorIO exception for a colour space the
// configuration does not have, before anything is written.
std::string configReportLine(const ConfigRequest& request,
                             const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
