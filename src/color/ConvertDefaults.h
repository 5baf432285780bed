// What huecast takes when the command line names no configuration, display or view.
#pragma once

#include "color/ColorProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <string>

namespace huecast {

// The configuration every command loads without --config.
inline constexpr const char* builtinDefaultConfig = "ocio://studio-config-latest";

// The display huecast shows through when the configuration offers it: Rec.709 video, what the
// 8-bit stream is tagged as.
inline constexpr const char* builtinDefaultDisplay = "Rec.1886 Rec.709 - Display";

struct DisplayView {
    std::string display;
    std::string view;
    bool operator==(const DisplayView&) const = default;
};

// Fills what is empty: the display with the built-in default display when the configuration has
// it among its active displays, else the configuration's default display; the view with that
// display's default view for the source colour space, as the library gives it from the
// configuration's viewing rules (the display's own default view where the rules allow it, and
// for an empty source). A name given is kept as given, so an unknown one fails where the
// processor is built; the view of a display the configuration lacks stays empty.
DisplayView resolveDisplayView(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                               DisplayView chosen = {}, const std::string& sourceSpace = {});

// The same for a whole choice: its display and view resolved, the looks kept as given; a choice
// of a colour space in place of the view is kept as it is.
DisplayChoice resolveDisplayChoice(const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                                   DisplayChoice choice, const std::string& sourceSpace = {});

} // namespace huecast
