// The command line parser and the parsers for its values.
#pragma once

#include "cli/Options.h"

#include <cstdint>
#include <string>

namespace huecast {

Options parseCommandLine(int argc, const char* const* argv);
int32_t parseInteger(const std::string& text);
FrameSize parseFrameSize(const std::string& text);
bool isWritableDescriptor(int descriptor);

} // namespace huecast
