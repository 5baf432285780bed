// The resolution of the names and the build of the processor fail as one step: the failure names
// whatever of the resolved choice is at fault.
#include "color/SourceView.h"

#include "color/ColorDiagnosis.h"
#include "color/ConvertDefaults.h"

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

SourceView resolveSourceView(const OCIO::ConstConfigRcPtr& config, const DisplayChoice& asGiven,
                             const std::string& sourceSpace) {
    SourceView view{.choice = resolveDisplayChoice(config, asGiven, sourceSpace),
                    .source = sourceSpace,
                    .exact = nullptr};
    try {
        view.exact = buildColorProcessor(config, view.source, view.choice);
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, view.source, view.choice);
    }
    return view;
}

} // namespace huecast
