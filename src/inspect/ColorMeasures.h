// What inspect measures through colour: exposure in scene-linear terms, the values at chosen
// pixels, and the histograms of the displayed codes.
#pragma once

#include "inspect/InspectRequest.h"
#include "inspect/SpaceProcessors.h"

#include <OpenImageIO/imagebuf.h>

#include <span>
#include <string>

namespace huecast {

// The stops of scene luminance around 0.18, log2(Y / 0.18), counted in whole stops from -16 to
// +16 (bin k holds [k - 0.5, k + 0.5)), with "below" (lower, or Y not above 0), "above" (higher,
// +inf included) and "nan": the "exposure" member, over the data window.
std::string exposureJson(const OIIO::ImageBuf& pixels, const SpaceProcessors& processors);

// The "at" member: each point's file values, scene-linear, displayed values and 8-bit codes;
// a point outside the display window is {"x":X,"y":Y,"outside":true}.
std::string pointsJson(const OIIO::ImageBuf& pixels, std::span<const PixelPoint> points,
                       const SpaceProcessors& processors);

// The "displayHistogram" member: per channel, 256 counts of the displayed 8-bit codes over the
// data window.
std::string displayHistogramJson(const OIIO::ImageBuf& pixels, const SpaceProcessors& processors);

} // namespace huecast
