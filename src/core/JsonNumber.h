// JSON numbers for measured values.
#pragma once

#include <string>

namespace huecast {

// The shortest text that reads back as the same double; null for a value JSON cannot hold.
std::string jsonNumber(double value);
// The shortest text that reads back as the same float: 0.68f is 0.68, not 0.6800000071525574.
std::string jsonNumber(float value);

} // namespace huecast
