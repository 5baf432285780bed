// The signal a 10-bit stream of a display and view carries, or its refusal.
#pragma once

#include "color/ColorProcessor.h"
#include "color/VideoSignal.h"
#include "core/YuvFormat.h"

#include <OpenColorIO/OpenColorIO.h>

namespace huecast {

// display: resolved. Throws not_video_display when no 10-bit stream carries it, naming the view
// when the display's own default view would have a signal (a data view such as Raw), else the
// display; the ocio_error failure for a display or view the configuration lacks.
VideoSignal tenBitSignal(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                         const DisplayChoice& display, YuvFormat format);

} // namespace huecast
