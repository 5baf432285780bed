// What frames of one source colour space are shown through, resolved in one place for every
// command that shows frames: convert for each frame's source, bake for its one source, a spare
// for the job it expects.
#pragma once

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

struct SourceView {
    DisplayChoice choice; // the display and view resolved for the source, the looks as given
    std::string source;
    ConstViewProcessorPtr exact; // guarded
};

// The choice as the job gives it, its empty display or view resolved for this source (the
// configuration's defaults and viewing rules), and the processor of the whole transform. Throws
// the ocio_error failure naming the part at fault when the processor cannot be built.
SourceView resolveSourceView(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                             const DisplayChoice& asGiven, const std::string& sourceSpace);

} // namespace huecast
