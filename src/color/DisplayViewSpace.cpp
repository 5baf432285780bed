// The library answers an unknown pair with an empty name; callers take it as its exception.
#include "color/DisplayViewSpace.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

std::string displayViewSpace(const OCIO::ConstConfigRcPtr& config, const char* display,
                             const char* view) {
    std::string name = config->getResolvedDisplayViewColorSpaceName(display, view);
    if (name.empty())
        throw OCIO::Exception("The configuration has no such display and view.");
    return name;
}

} // namespace huecast
