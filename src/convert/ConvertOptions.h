// The words of convert's command line.
#pragma once

#include "convert/ConvertRequest.h"
#include "core/OptionRow.h"

namespace huecast {

const CommandOptions<ConvertRequest>& convertOptions();

} // namespace huecast
