// The processors a frame is shown through: the display/view with its looks, and conversions
// between colour spaces.
#pragma once

#include "color/ViewProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>
#include <utility>
#include <vector>

namespace huecast {

namespace OCIO = OCIO_NAMESPACE;

// The job's values of the configuration's context variables (--context NAME=VALUE), in the order
// given; they take the place of the environment's and the configuration's own values.
using ContextVars = std::vector<std::pair<std::string, std::string>>;

// The configuration's current context with the job's variables set; the current context itself
// when there are none.
OCIO::ConstContextRcPtr colorContext(const OCIO::ConstConfigRcPtr& config, const ContextVars& vars);

// The first $NAME or ${NAME} that an OpenColorIO message shows unresolved in a file it tried, or
// empty: the context variable the job did not set.
std::string unresolvedContextVariable(const std::string& libraryMessage);

// What a frame is shown through, whatever its source space: a look file (with a CDL id), looks
// of the configuration, then the display and view (or a colour space). Empty strings add nothing.
struct DisplayChoice {
    std::string display;
    std::string view;
    std::string lookFile;
    std::string cccid;
    std::string looks; // comma-separated, as OpenColorIO takes them
    ContextVars context;
    // In place of the display and view: the configuration's colour space the frames are
    // converted to. Empty: the display and view.
    std::string colorSpace;

    bool operator==(const DisplayChoice&) const = default;
};

// The whole transform of the choice from the source space, as one group: what the CPU processor
// applies and what a GPU shader or a baked LUT describes.
OCIO::GroupTransformRcPtr displayTransform(const std::string& sourceSpace,
                                           const DisplayChoice& choice);

// The guarded CPU processor of the choice from the source space.
ConstViewProcessorPtr buildColorProcessor(const OCIO::ConstConfigRcPtr& config,
                                          const std::string& sourceSpace,
                                          const DisplayChoice& choice);

// The processor of the whole choice from the source space, in the choice's context.
OCIO::ConstProcessorRcPtr displayProcessor(const OCIO::ConstConfigRcPtr& config,
                                           const std::string& sourceSpace,
                                           const DisplayChoice& choice);

OCIO::ConstCPUProcessorRcPtr buildSpaceConversion(const OCIO::ConstConfigRcPtr& config,
                                                  const std::string& from, const std::string& to,
                                                  const ContextVars& vars = {});

} // namespace huecast
