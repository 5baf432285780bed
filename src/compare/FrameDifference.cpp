#include "compare/FrameDifference.h"

#include "core/Error.h"
#include "core/JsonNumber.h"

#include <OpenImageIO/imagebufalgo.h>

#include <future>

namespace huecast {

FrameDifference measureDifference(const OIIO::ImageBuf& reference, const OIIO::ImageBuf& test,
                                  bool hdr, double threshold) {
    FrameDifference difference;
    // FLIP keeps only some of the CPUs busy: the numeric comparison of the same frames runs
    // beside it.
    const auto threshold32 = static_cast<float>(threshold);
    std::future<OIIO::ImageBufAlgo::CompareResults> comparing = std::async(std::launch::async, [&] {
        return OIIO::ImageBufAlgo::compare(reference, test, threshold32, threshold32);
    });
    // The library's defaults for HDR; LDR is the one option set.
    const OIIO::ParamValue ldr("hdr", 0);
    difference.errorMap = hdr ? OIIO::ImageBufAlgo::FLIP_diff(reference, test)
                              : OIIO::ImageBufAlgo::FLIP_diff(
                                    reference, test, OIIO::cspan<OIIO::ParamValue>(&ldr, 1));
    if (difference.errorMap.has_error() || !difference.errorMap.initialized())
        throw Error(failures::cannotProcessInput).withLibrary(difference.errorMap.geterror());
    const OIIO::ImageSpec& map = difference.errorMap.spec();
    difference.flipMean = map.get_float_attribute("FLIP:meanerror");
    const OIIO::ImageBufAlgo::CompareResults numeric = comparing.get();
    // Its error flag stands for non-finite values met, which the line shows as null.
    difference.members = "\"flip\":{\"mean\":" + jsonNumber(difference.flipMean) +
                         ",\"max\":" + jsonNumber(map.get_float_attribute("FLIP:maxerror")) +
                         ",\"maxAt\":[" + std::to_string(map.get_int_attribute("FLIP:maxx")) + "," +
                         std::to_string(map.get_int_attribute("FLIP:maxy")) + "]}" +
                         ",\"maxAbs\":" + jsonNumber(numeric.maxerror) +
                         ",\"psnr\":" + jsonNumber(numeric.PSNR) +
                         ",\"over\":" + std::to_string(numeric.nfail);
    return difference;
}

} // namespace huecast
