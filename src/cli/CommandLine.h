// The command line parser and the parsers for its values.
#pragma once

#include "cli/Options.h"

#include <cstdint>
#include <string>

namespace huecast {

Options parseCommandLine(int argc, const char* const* argv);
// Whether the error line is to carry its detail: true when --error-detail stands anywhere, so
// that even a line the parser refuses before reaching it gets one.
bool wantsErrorDetail(int argc, const char* const* argv);
int32_t parseInteger(const std::string& text);
FrameSize parseFrameSize(const std::string& text);
bool isWritableDescriptor(int descriptor);

} // namespace huecast
