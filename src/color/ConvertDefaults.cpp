// Defaults taken from the configuration itself: a fixed view name would belong to one
// configuration only, and a view of one display may be wrong for another.
#include "color/ConvertDefaults.h"

#include <string_view>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

bool hasActiveDisplay(const OCIO::ConstConfigRcPtr& config, std::string_view name) {
    for (int i = 0; i < config->getNumDisplays(); ++i)
        if (name == config->getDisplay(i))
            return true;
    return false;
}

} // namespace

DisplayView resolveDisplayView(const OCIO::ConstConfigRcPtr& config, DisplayView chosen,
                               const std::string& sourceSpace) {
    if (chosen.display.empty()) {
        const char* fallback = config->getDefaultDisplay();
        chosen.display = hasActiveDisplay(config, builtinDefaultDisplay) ? builtinDefaultDisplay
                         : fallback                                      ? fallback
                                                                         : "";
    }
    if (chosen.view.empty()) {
        // An unknown source has no rules of its own: the processor build names it at fault.
        const bool known = !sourceSpace.empty() && config->getColorSpace(sourceSpace.c_str());
        const char* view = known
                               ? config->getDefaultView(chosen.display.c_str(), sourceSpace.c_str())
                               : config->getDefaultView(chosen.display.c_str());
        chosen.view = view ? view : "";
    }
    return chosen;
}

DisplayChoice resolveDisplayChoice(const OCIO::ConstConfigRcPtr& config, DisplayChoice choice,
                                   const std::string& sourceSpace) {
    if (!choice.colorSpace.empty())
        return choice; // a conversion to a colour space shows through no display
    DisplayView chosen = resolveDisplayView(config, {choice.display, choice.view}, sourceSpace);
    choice.display = std::move(chosen.display);
    choice.view = std::move(chosen.view);
    return choice;
}

} // namespace huecast
