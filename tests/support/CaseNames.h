// Readable names for parameterised cases; gtest accepts only letters, digits and underscores.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace huecast::test {

// The case's index, then each word with everything but letters and digits dropped:
// {"probe", "a.exr", "--json"} as case 3 is "3_probe_aexr_json"; no words as case 0 is "0_empty".
std::string commandLineName(size_t index, const std::vector<std::string>& words);

} // namespace huecast::test
