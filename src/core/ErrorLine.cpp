// The error line with its detail: the table's line with one member inserted before its end.
#include "core/Error.h"

#include "core/JsonQuote.h"

#include <string_view>

namespace huecast {

std::string errorLine(const Error& error, bool withDetail) {
    const std::string_view line = error.failure().line;
    if (!withDetail || error.detail.empty())
        return std::string(line);
    const ErrorDetail& d = error.detail;
    std::string members;
    const auto add = [&](std::string_view key, const std::string& text) {
        members += members.empty() ? "" : ",";
        members += jsonQuote(key);
        members += ':';
        members += text;
    };
    if (!d.option.empty())
        add("option", jsonQuote(d.option));
    if (!d.value.empty())
        add("value", jsonQuote(d.value));
    if (!d.output.empty())
        add("output", jsonQuote(d.output));
    if (!d.path.empty())
        add("path", jsonQuote(d.path));
    if (d.frame)
        add("frame", std::to_string(*d.frame));
    if (!d.layers.empty()) {
        std::string list;
        for (const std::string& layer : d.layers)
            list += (list.empty() ? "[" : ",") + jsonQuote(layer);
        add("layers", list + "]");
    }
    if (!d.item.empty())
        add("item", jsonQuote(d.item));
    if (!d.variable.empty())
        add("variable", jsonQuote(d.variable));
    if (!d.library.empty())
        add("library", jsonQuote(d.library));
    // The table's line ends in "}\n": the detail goes in before them.
    std::string result(line.substr(0, line.size() - 2));
    result += ",\"detail\":{" + members + "}}\n";
    return result;
}

} // namespace huecast
