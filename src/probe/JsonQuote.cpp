// Escapes quote, backslash and control bytes; every other byte passes unchanged.
#include "probe/JsonQuote.h"

namespace huecast {

std::string jsonQuote(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(bytes.size() + 2);
    quoted += '"';
    for (const char c : bytes) {
        // A signed char holds 0xC3 as a negative number, which without the cast would test below
        // 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hex[byte >> 4];
            quoted += hex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace huecast
