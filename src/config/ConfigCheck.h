// Every processor a configuration can be asked for, built once to see which ones fail.
#pragma once

#include <OpenColorIO/OpenColorIO.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace huecast {

struct ConfigProblem {
    enum class Kind { config, view, colorSpace, look, namedTransform };
    Kind kind;
    std::string name;
    std::string display; // a view's display; empty for every other kind
    std::string message; // the library's own words
};

const char* kindName(ConfigProblem::Kind kind);

// The library's validation, then the processor of every display/view, every colour space to its
// reference, every look and every named transform, active or not, in the configuration's order;
// each built in context (the job's context variables set). The display/views in `built`, whose
// processors from the same source were already built in this context, are not built again.
using DisplayViews = std::set<std::pair<std::string, std::string>>;
std::vector<ConfigProblem> checkConfig(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                       const OCIO_NAMESPACE::ConstContextRcPtr& context,
                                       const DisplayViews& built = {});

} // namespace huecast
