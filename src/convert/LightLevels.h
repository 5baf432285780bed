// The light of an HDR stream's frames, as content light level metadata counts it: the brightest
// channel of each pixel, in cd/m².
#pragma once

#include "input/FloatFrame.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

struct ConvertOutput;
struct DisplayChoice;

enum class HdrTransfer { pq, hlg };

// The transfer of the stream convert writes; throws bad_arguments when it is no 10-bit PQ or HLG
// stream.
HdrTransfer lightLevelTransfer(const ConvertOutput& output, const DisplayChoice& display,
                               const OCIO_NAMESPACE::ConstConfigRcPtr& config);

struct FrameLight {
    double maxLight = 0;     // the brightest pixel's brightest channel
    double averageLight = 0; // the frame's mean of each pixel's brightest channel
};

// Of display-encoded pixels as the stream holds them: clipped to 0..1, then decoded by the
// transfer (HLG on a 1000 cd/m² display).
FrameLight measureFrameLight(const FloatFrame& frame, HdrTransfer transfer);

// MaxCLL and MaxFALL of the frames so far, and the progress line's members for each frame.
class RunLight {
public:
    // The members for this frame; the run's figures too on its last frame.
    std::string add(const FrameLight& frame, bool last);

private:
    double maxContentLight_ = 0;
    double maxFrameAverage_ = 0;
};

} // namespace huecast
