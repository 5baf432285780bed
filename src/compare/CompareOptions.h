// The words of compare's command line.
#pragma once

#include "compare/CompareRequest.h"
#include "core/OptionRow.h"

namespace huecast {

const CommandOptions<CompareRequest>& compareOptions();

} // namespace huecast
