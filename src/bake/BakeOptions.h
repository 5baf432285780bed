// The words of bake's command line.
#pragma once

#include "bake/BakeRequest.h"
#include "core/OptionRow.h"

namespace huecast {

const CommandOptions<BakeRequest>& bakeOptions();

} // namespace huecast
