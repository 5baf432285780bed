// std::to_chars gives the shortest round-trip form in the "C" locale whatever the process's
// locale is, which a printf would not.
#include "core/JsonNumber.h"

#include <charconv>
#include <cmath>

namespace huecast {

namespace {

template <class Number> std::string shortest(Number value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("null");
}

} // namespace

std::string jsonNumber(double value) { return shortest(value); }
std::string jsonNumber(float value) { return shortest(value); }

} // namespace huecast
