// The words of config's command line.
#pragma once

#include "config/ConfigRequest.h"
#include "core/OptionRow.h"

namespace huecast {

const CommandOptions<ConfigRequest>& configOptions();

} // namespace huecast
