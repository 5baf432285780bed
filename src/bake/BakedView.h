// The transform a bake describes, resolved as convert resolves it, and its table form.
#pragma once

#include "bake/BakeRequest.h"
#include "color/MeasuredLut.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

struct BakedView {
    DisplayChoice choice; // display and view resolved
    std::string source;
    ConstViewProcessorPtr exact;
};

// Throws the ocio_error failure naming the part at fault when the transform cannot be built.
BakedView resolveBakedView(const BakeRequest& request, const OCIO::ConstConfigRcPtr& config);

// The members every bake line ends with, and those of a LUT: its shaper and its error.
std::string transformMember(const BakedView& view, const std::string& configName);
std::string shaperMember(const LutShaper& shaper);
std::string errorMember(const LutError& error);

} // namespace huecast
