// Escapes quote, backslash and control bytes, and replaces bytes that are not well-formed UTF-8;
// every other byte passes unchanged.
#include "core/JsonQuote.h"

namespace huecast {

namespace {

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence of two or more bytes at the start of bytes, or 0.
// Overlong forms, surrogates and code points above U+10FFFF are ill-formed.
size_t wellFormedLength(std::string_view bytes) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || !inRange(at(1), low, high))
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!inRange(at(i), 0x80, 0xBF))
            return 0;
    return length;
}

} // namespace

std::string jsonQuote(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(bytes.size() + 2);
    quoted += '"';
    for (size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // JSON text is UTF-8: a byte that starts no well-formed sequence becomes U+FFFD on
            // its own, so the line stays parseable and well-formed names stay untouched.
            const size_t length = wellFormedLength(bytes.substr(i));
            if (length == 0) {
                quoted += "\\ufffd";
                ++i;
            } else {
                quoted.append(bytes.substr(i, length));
                i += length;
            }
            continue;
        }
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
        ++i;
    }
    quoted += '"';
    return quoted;
}

} // namespace huecast
