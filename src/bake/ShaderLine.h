// The bake line of a GPU shader: its text, every texture it samples with the values, its
// dynamic uniforms.
#pragma once

#include "bake/BakedView.h"

#include <string>

namespace huecast {

std::string shaderLine(const BakeRequest& request, const BakedView& view,
                       const OCIO::ConstConfigRcPtr& config);

} // namespace huecast
