// JSON numbers for measured values.
#pragma once

#include <string>

namespace huecast {

// The shortest text that reads back as the same double; null for a value JSON cannot hold.
std::string jsonNumber(double value);

} // namespace huecast
