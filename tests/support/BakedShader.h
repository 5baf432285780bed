// A bake --shader line run on the test GL: its textures decoded from the line, a view frame of
// pixels passed through its function.
#pragma once

#include "GlRenderer.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace huecast::test {

// The textures of a bake line, decoded here rather than by the encoder's library.
std::vector<GlTexture> bakedTextures(const nlohmann::json& line);

// One view frame of packed RGB through the line's shader; RGB back.
std::vector<float> renderedViewFrame(const nlohmann::json& line, const std::vector<float>& rgb,
                                     GlslDialect dialect);

} // namespace huecast::test
