// The transform is resolved and built as convert's is, so what bake describes is what convert
// applies.
#include "bake/BakedView.h"

#include "core/JsonNumber.h"
#include "core/JsonQuote.h"

namespace huecast {

namespace {

// An empty string means that the part was not chosen, and becomes a bare null rather than "".
std::string textOrNull(const std::string& value) {
    return value.empty() ? std::string("null") : jsonQuote(value);
}

} // namespace

BakedView resolveBakedView(const BakeRequest& request, const OCIO::ConstConfigRcPtr& config) {
    return resolveSourceView(config, request.display, request.srcColorSpace);
}

// Gives a member without braces around it or a comma after it; the caller supplies both. Display
// and view come from the resolved choice, so defaults appear under their real names.
std::string transformMember(const BakedView& view, const std::string& configName) {
    return "\"transform\":{\"config\":" + jsonQuote(configName) +
           ",\"source\":" + jsonQuote(view.source) +
           ",\"display\":" + jsonQuote(view.choice.display) +
           ",\"view\":" + jsonQuote(view.choice.view) +
           ",\"looks\":" + textOrNull(view.choice.looks) +
           ",\"lookFile\":" + textOrNull(view.choice.lookFile) +
           ",\"cccid\":" + textOrNull(view.choice.cccid) + "}";
}

std::string shaperMember(const LutShaper& shaper) {
    std::string member = "\"shaper\":{\"kind\":" + jsonQuote(shaperKindName(shaper.kind)) +
                         ",\"min\":" + jsonNumber(shaper.min) +
                         ",\"max\":" + jsonNumber(shaper.max);
    // The offset is written for log2 and table shapers alone, and the point count for tables
    // alone. A linear shaper therefore has just kind, min and max, and a reader must look at kind
    // before expecting the rest.
    if (shaper.kind == ShaperKind::log2 || shaper.kind == ShaperKind::table)
        member += ",\"offset\":" + jsonNumber(shaper.offset);
    if (shaper.kind == ShaperKind::table)
        member += ",\"points\":" + std::to_string(shaper.table.size());
    return member + "}";
}

std::string errorMember(const LutError& error) { return "\"error\":" + lutErrorJson(error); }

} // namespace huecast
