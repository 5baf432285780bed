// Maps OpenEXR chromaticities to a colour interop identifier.
#pragma once

#include <OpenEXR/ImfChromaticities.h>

#include <string>

namespace huecast {

// Imf::chromaticitiesToColorInteropID where OpenEXR has it; our own table otherwise.
bool chromaticitiesToInteropId(const Imf::Chromaticities& chroma, std::string& id, float tolerance);

} // namespace huecast
