// JSON string literals for arbitrary bytes: always valid UTF-8 JSON.
#pragma once

#include <string>
#include <string_view>

namespace huecast {

std::string jsonQuote(std::string_view bytes);

} // namespace huecast
