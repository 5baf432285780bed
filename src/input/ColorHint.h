// A guess of an image frame's source colour space and where the guess came from.
#pragma once

#include "input/SourceImage.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

struct ColorHint {
    std::string colorSpace;
    std::string hintSource;
};

ColorHint computeColorHint(const SourceImage& image, const std::string& path,
                           const OCIO_NAMESPACE::ConstConfigRcPtr& config);

} // namespace huecast
