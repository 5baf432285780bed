// The colour space a display and view show in.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

// Aliases of the display and view resolve as the display/view transform resolves them. Throws the
// library's exception for a display or view the configuration lacks.
std::string displayViewSpace(const OCIO_NAMESPACE::ConstConfigRcPtr& config, const char* display,
                             const char* view);

} // namespace huecast
