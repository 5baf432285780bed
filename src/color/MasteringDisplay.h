// The mastering display of an HDR view, as HEVC and AV1 streams declare it: the gamut the view
// limits its picture to, its white, and the least and most light it produces.
#pragma once

#include "color/DisplaySpaceViews.h"
#include "color/Standards.h"
#include "color/VideoSignal.h"
#include "color/ViewProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <optional>
#include <string>

namespace huecast {

struct MasteringDisplay {
    Chromaticities xy{}; // red, green, blue, white
    double minNits = 0;  // cd/m²
    double maxNits = 0;
};

// For a view whose 10-bit stream is PQ or HLG: measured through the view from the configuration's
// scene_linear space. The gamut is the smallest of Rec.709, P3-D65 and Rec.2020 that holds the
// view's most saturated output, the light that of black and of the brightest grey. None for any
// other view, or a configuration without the roles to measure it by. Throws the library's
// exception for an unknown display or view.
std::optional<MasteringDisplay> masteringDisplay(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                 const char* display, const char* view);

// The same, given the signal of the view's 10-bit stream (streamVideoSignal).
std::optional<MasteringDisplay> masteringDisplay(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                 const char* display, const char* view,
                                                 const std::optional<VideoSignal>& tenBitSignal);

// The parts of that measurement, for a caller that measures many views: whether a view whose
// 10-bit stream carries this signal has a mastering display to measure (PQ or HLG of standard
// primaries, in a configuration with both roles); the processor from its display colour space's
// codes to CIE XYZ, which every view of that space can share; and the measurement through the
// view's guarded processor from scene_linear (DisplaySpaceViews) and that one.
bool measuresMastering(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                       const std::optional<VideoSignal>& tenBitSignal);
OCIO_NAMESPACE::ConstCPUProcessorRcPtr codesToXyz(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                                  const std::string& displaySpace);
// The same from the views of the space already made (DisplaySpaceViews::to).
OCIO_NAMESPACE::ConstCPUProcessorRcPtr codesToXyz(const DisplaySpaceViews& views);
std::optional<MasteringDisplay> measureMastering(const VideoSignal& tenBitSignal,
                                                 const ViewProcessor& view,
                                                 const OCIO_NAMESPACE::CPUProcessor& toXyz);

// x265's master-display value: chromaticities in 0.00002 and light in 0.0001 cd/m².
std::string x265MasterDisplay(const MasteringDisplay& mastering);
// SVT-AV1's mastering-display value: the same in decimals.
std::string svtAv1MasteringDisplay(const MasteringDisplay& mastering);

} // namespace huecast
