// The light of an HDR stream's frames, as content light level metadata counts it: the brightest
// channel of each pixel, in cd/m².
#pragma once

#include "color/VideoSignal.h"
#include "convert/ConvertedFrame.h"
#include "input/FloatFrame.h"

#include <optional>
#include <string>

namespace huecast {

enum class HdrTransfer { pq, hlg };

// The transfer of a 10-bit stream's signal (none for any other output); throws bad_arguments when
// it is no PQ or HLG stream.
HdrTransfer lightLevelTransfer(const std::optional<VideoSignal>& signal);

struct FrameLight {
    double maxLight = 0;     // the brightest pixel's brightest channel
    double averageLight = 0; // the frame's mean of each pixel's brightest channel
};

// Of display-encoded pixels as the stream holds them: clipped to 0..1, then decoded by the
// transfer (HLG on a 1000 cd/m² display).
FrameLight measureFrameLight(const FloatFrame& frame, HdrTransfer transfer);

// Each frame's light, measured by the transfer of the view it was shown through, and MaxCLL and
// MaxFALL of the frames so far: the run's figures go on its last line.
class LightLevelMembers : public ProgressMembers {
public:
    std::string membersOf(const ConvertedFrame& frame, FramePlace place) override;
    // The members of a frame of this light.
    std::string add(const FrameLight& frame, bool last);

private:
    double maxContentLight_ = 0;
    double maxFrameAverage_ = 0;
};

} // namespace huecast
