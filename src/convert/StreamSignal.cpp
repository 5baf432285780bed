// A 10-bit stream carries the signal of the display's own colour space, so its matrix follows the
// display's primaries.
#include "convert/StreamSignal.h"

#include "color/ColorDiagnosis.h"
#include "core/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// Finds which choice to blame by asking again with the display's default view: if that gives a
// signal, the view is at fault, otherwise the display.
Error notVideoDisplay(YuvFormat format, const DisplayChoice& display,
                      const OCIO::ConstConfigRcPtr& config) {
    bool viewAtFault = false;
    try {
        const char* defaultView = config->getDefaultView(display.display.c_str());
        // When the default view is the one already refused, a second query would tell nothing new,
        // so the display is blamed.
        viewAtFault = defaultView && display.view != defaultView &&
                      streamVideoSignal(config, display.display.c_str(), defaultView, format);
    } catch (const OCIO::Exception&) {
        // A failure of this extra query must not replace the error being built.
        viewAtFault = false;
    }
    std::string_view word;
    for (const auto& [each, name] : yuvFormatNames)
        if (each == format)
            word = name;
    return Error(failures::notVideoDisplay)
        .withOption("--yuv-format", std::string(word))
        .withItem(viewAtFault ? "view" : "display");
}

} // namespace

VideoSignal tenBitSignal(const OCIO::ConstConfigRcPtr& config, const DisplayChoice& display,
                         YuvFormat format) {
    std::optional<VideoSignal> signal;
    try {
        // It can fail in two ways: an exception becomes a colour failure, while an empty result
        // means that no signal exists for this pair and format.
        signal = streamVideoSignal(config, display.display.c_str(), display.view.c_str(), format);
    } catch (const OCIO::Exception&) {
        rethrowColorFailure(config, "", display);
    }
    if (!signal)
        throw notVideoDisplay(format, display, config);
    return *signal;
}

} // namespace huecast
