// Which name of a display choice a failed processor build is about.
#pragma once

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

// Checks the names and builds the parts of the display processor one by one, in the order the
// transform applies them, and gives the first that fails: "source", "lookFile", "cccid", "look",
// "colorSpace", "display" or "view"; "config" when every part builds on its own. An empty source
// space skips the parts that need one.
std::string failingColorItem(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                             const std::string& sourceSpace, const DisplayChoice& choice);

// Rethrows the OpenColorIO exception being handled as the ocio_error failure with the failing
// item and the library's message; anything else as it is. Call only inside a catch handler.
[[noreturn]] void rethrowColorFailure(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                      const std::string& sourceSpace, const DisplayChoice& choice);

} // namespace huecast
