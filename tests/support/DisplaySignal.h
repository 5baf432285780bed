// tests/support/display_signal.py, the colour library's Python bindings' reading of displays.
#pragma once

#include "TempDir.h"

#include <string>
#include <vector>

namespace huecast::test {

// Runs `huecast config --json` and keeps its line in a file of dir, whose path it returns.
std::string configLineFile(const TempDir& dir);

// The video signal the config line in the file reports for a display, as
// "PRIMARIES TRANSFER MATRIX RANGE", or "null".
std::string reportedTags(const std::string& configLineFile, const std::string& display);

// PyOpenColorIO's display values of packed RGB float pixels in the colour space source, packed
// RGB, through the display and view of config (a file or an ocio:// URI).
std::vector<float> displayValues(const TempDir& dir, const std::string& config,
                                 const std::string& source, const std::string& display,
                                 const std::string& view, const std::vector<float>& pixels);

} // namespace huecast::test
