// How two frames differ: the image library's FLIP and its numeric comparison.
#pragma once

#include <OpenImageIO/imagebuf.h>

#include <string>

namespace huecast {

struct FrameDifference {
    // "flip":{...},"maxAbs":…,"psnr":…,"over":N, without braces around it.
    std::string members;
    float flipMean = 0;
    OIIO::ImageBuf errorMap; // FLIP's one-channel map
};

// reference and test: float RGB of one size, in the space FLIP reads (linear Rec.709 for hdr,
// displayed values else). Values JSON cannot hold are null: PSNR of frames that do not differ,
// the largest difference where a frame holds NaN or infinite values.
FrameDifference measureDifference(const OIIO::ImageBuf& reference, const OIIO::ImageBuf& test,
                                  bool hdr, double threshold);

} // namespace huecast
