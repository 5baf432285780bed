// Raw RGB frames on standard output, frame after frame with nothing between them.
#pragma once

#include "convert/FrameSink.h"
#include "convert/RgbFormat.h"

#include <memory>

namespace huecast {

// Every frame of the stream has one size, as in the YUV stream: it has no header to say another.
std::unique_ptr<FrameSink> makeRgbSink(const ConvertOutput& output);

} // namespace huecast
