// A hand-written reader for the little JSON it needs, like the hand-written JSON it writes.
#include "core/JsonStringArray.h"

#include <cstdint>

namespace huecast {

namespace {

// Reads text with one forward cursor and no backtracking, building each string in a buffer of its
// own. The array function at the end drives the reader: it skips white space explicitly between
// tokens, takes the punctuation, and asks for one string at a time, which in turn hands escapes to
// the private methods. A failure shows as an empty optional or false and is passed straight up, so
// the cursor and a half-built string are simply dropped with it.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool atEnd() const { return pos_ == text_.size(); }
    // Moves only on a match, so a caller can test for one character and then try another at the
    // same place.
    bool take(char ch) {
        if (pos_ < text_.size() && text_[pos_] == ch) {
            ++pos_;
            return true;
        }
        return false;
    }

    // A string, its opening quote not yet taken.
    std::optional<std::string> string() {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be
            // negative and fail the control character test below.
            const auto ch = static_cast<unsigned char>(text_[pos_++]);
            if (ch == '"')
                return out;
            if (ch < 0x20) // control characters must be escaped
                return std::nullopt;
            if (ch != '\\') {
                out += static_cast<char>(ch);
                continue;
            }
            if (!escape(out))
                return std::nullopt;
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

private:
    bool escape(std::string& out) {
        if (pos_ >= text_.size())
            return false;
        switch (text_[pos_++]) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return unicode(out);
        default:
            return false;
        }
    }

    std::optional<uint32_t> hex4() {
        // pos_ never passes the end of text_, so this subtraction cannot wrap.
        if (text_.size() - pos_ < 4)
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char ch = text_[pos_++];
            // Each digit pushes the earlier ones up four bits: "00e9" ends as 0xE9.
            value <<= 4;
            if (ch >= '0' && ch <= '9')
                value |= static_cast<uint32_t>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                value |= static_cast<uint32_t>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                value |= static_cast<uint32_t>(ch - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // After "\u": one code point, or a high and a low surrogate written as two escapes.
    bool unicode(std::string& out) {
        std::optional<uint32_t> code = hex4();
        // A low surrogate is valid only as the second half read below, never first.
        if (!code || *code == 0 || (*code >= 0xDC00 && *code <= 0xDFFF))
            return false;
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (!take('\\') || !take('u'))
                return false;
            const std::optional<uint32_t> low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        appendUtf8(out, *code);
        return true;
    }

    // The lead byte tells the length and each later byte holds six bits: 0xE9 becomes C3 A9.
    // unicode() passes no surrogate and nothing above 0x10FFFF, so four bytes are enough.
    static void appendUtf8(std::string& out, uint32_t code) {
        const auto byte = [&](uint32_t value) { out += static_cast<char>(value); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }

    // A view only: the caller's text must outlive the reader.
    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace

std::optional<std::vector<std::string>> parseJsonStringArray(std::string_view text) {
    Reader reader(text);
    std::vector<std::string> strings;
    reader.skipSpace();
    if (!reader.take('['))
        return std::nullopt;
    reader.skipSpace();
    // An empty array skips the loop. Inside it a string must follow every comma, so ["a",] is
    // refused.
    if (!reader.take(']')) {
        do {
            reader.skipSpace();
            std::optional<std::string> word = reader.string();
            if (!word)
                return std::nullopt;
            strings.push_back(std::move(*word));
            reader.skipSpace();
        } while (reader.take(','));
        if (!reader.take(']'))
            return std::nullopt;
    }
    reader.skipSpace();
    // Anything left after the bracket, such as a second array, refuses the whole text.
    if (!reader.atEnd())
        return std::nullopt;
    return strings;
}

} // namespace huecast
