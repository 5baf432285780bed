// Writes the configuration member by member, every list in the configuration's own order and
// every name exactly as the library gives it.
#include "config/ConfigReport.h"

#include "color/ConvertDefaults.h"
#include "color/MasteringDisplay.h"
#include "color/VideoSignal.h"
#include "config/ConfigCheck.h"
#include "config/ConfigMeasurements.h"
#include "core/JsonNumber.h"
#include "core/JsonQuote.h"

#include <cmath>
#include <functional>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Config = OCIO::ConstConfigRcPtr;

// A null pointer comes out as the empty string "", so a member written through here is a string in
// every case. Members whose absence a reader must be able to see go through textOrNull instead.
std::string text(const char* value) { return jsonQuote(value ? value : ""); }

// Null where the library gives nothing: an absent view transform, look, rule or encoding.
std::string textOrNull(const char* value) {
    // Null and empty are treated alike, and both give the bare word null without quotes. The test
    // of value comes first because *value may not be read through a null pointer.
    return value && *value ? jsonQuote(value) : std::string("null");
}

const char* boolean(bool value) { return value ? "true" : "false"; }

// The quotes are part of the returned text, so callers stream it as it is; passing it through
// jsonQuote would quote it twice. Any type other than the display one reads as "scene".
const char* referenceSpace(OCIO::ReferenceSpaceType type) {
    return type == OCIO::REFERENCE_SPACE_DISPLAY ? "\"display\"" : "\"scene\"";
}

// "[" item(0) "," item(1) ... "]"
void writeList(std::ostream& out, int count, const std::function<void(int)>& item) {
    // The brackets and commas go to out, while item writes to whatever stream its caller captured.
    // The two must be the same stream, or the separators part from their items. A count of zero
    // leaves "[]".
    out << '[';
    for (int i = 0; i < count; ++i) {
        // The comma precedes every item but the first: a count of 3 gives "[", item 0, ",", item
        // 1, ",", item 2, "]". An item must therefore write exactly one JSON value and no comma of
        // its own around it.
        if (i)
            out << ',';
        item(i);
    }
    out << ']';
}

// A template because colour spaces, view transforms and named transforms are separate library
// classes that merely share these method names. Each item is passed as its shared pointer, hence
// the arrows.
template <class Named> void writeCategories(std::ostream& out, const Named& item) {
    writeList(out, item->getNumCategories(), [&](int i) { out << text(item->getCategory(i)); });
}

template <class Named> void writeAliases(std::ostream& out, const Named& item) {
    // The library counts and indexes aliases in size_t and writeList in int, so the count is
    // narrowed here and each index widened again below.
    writeList(out, static_cast<int>(item->getNumAliases()),
              [&](int i) { out << text(item->getAlias(static_cast<size_t>(i))); });
}

// Whether name is among count names that at(i) gives: the library's active lists.
bool listed(std::string_view name, int count, const std::function<const char*(int)>& at) {
    // The comparison is exact, upper and lower case included, and at(i) must not return null,
    // since a string_view cannot be compared with a null pointer. A count of zero finds nothing.
    for (int i = 0; i < count; ++i)
        if (name == at(i))
            return true;
    return false;
}

// The signal a stream of each --yuv-format carries, keyed by the format; a format that refuses
// the view has no key, and a view that cannot be resolved has none at all (--check names why).
void writeStreamSignals(std::ostream& out, const ViewMeasurement& measured) {
    out << '{';
    // A flag rather than the loop index decides the comma, because formats can be skipped. If the
    // first format is refused and the second accepted, the second is still the first key written
    // and must have no comma before it.
    bool first = true;
    for (const auto& [format, name] : yuvFormatNames) {
        // A view the library refuses has no stream: convert fails with the library's message.
        const std::optional<VideoSignal> signal =
            measured.resolved ? streamVideoSignal(measured.signal, format) : std::nullopt;
        // Skipping leaves first untouched, so a refused format has no effect on the separators.
        // When every format is refused the result is "{}", which is still a valid value for the
        // "signals" key.
        if (!signal)
            continue;
        out << (first ? "" : ",") << jsonQuote(name)
            << ":{\"primaries\":" << textOrNull(signal->primaries.c_str())
            << ",\"transfer\":" << textOrNull(signal->transfer.c_str())
            << ",\"matrix\":" << jsonQuote(matrixName(signal->matrix))
            << ",\"range\":" << textOrNull(signal->range.c_str())
            << ",\"chromaLocation\":" << jsonQuote(chromaLocation);
        // 10 bits: the location each --chroma-siting choice gives, in the same words.
        if (format != YuvFormat::yuv420p) {
            // The 8-bit format has no such member, which matches the command line: convert refuses
            // --chroma-siting unless the YUV stream is a 10-bit one.
            out << ",\"chromaSiting\":{";
            // Key and value are the same table name, so the choice topleft is written as
            // "topleft":"topleft". Nothing is skipped in this loop, so the index is enough to
            // place the commas.
            for (size_t i = 0; i < chromaSitingNames.size(); ++i)
                out << (i ? "," : "") << jsonQuote(chromaSitingNames[i].second) << ':'
                    << jsonQuote(chromaSitingNames[i].second);
            out << '}';
        }
        out << '}';
        // Cleared only once a format has been written in full, which is what makes the comma test
        // at the head of the next entry right.
        first = false;
    }
    out << '}';
}

// A two-element JSON array with x first, the order in which writeMasteringDisplay picks the values
// out of the chromaticities.
std::string pair(float x, float y) { return "[" + jsonNumber(x) + "," + jsonNumber(y) + "]"; }

// Light to the 0.0001 cd/m² an HEVC stream states it in.
std::string nits(double value) { return jsonNumber(std::round(value * 1e4) / 1e4); }

// Views of a 10-bit PQ or HLG stream: the mastering display, measured through the view, as
// figures and in the forms encoders take.
void writeMasteringDisplay(std::ostream& out, const ViewMeasurement& measured) {
    const std::optional<MasteringDisplay>& mastering = measured.mastering;
    // Without a measurement the key is left out altogether rather than written as null. That works
    // because the leading comma belongs to this member, so returning here leaves the view's object
    // well formed.
    if (!mastering)
        return;
    // Eight numbers in x, y pairs: red at 0 and 1, green at 2 and 3, blue at 4 and 5, white at 6
    // and 7.
    const Chromaticities& xy = mastering->xy;
    // The luminance figures are rounded by nits, so 0.00512 becomes round(51.2) / 10000 = 0.0051.
    // The two encoder strings are made from the measurement itself, not from these rounded
    // figures.
    out << ",\"masteringDisplay\":{\"red\":" << pair(xy[0], xy[1])
        << ",\"green\":" << pair(xy[2], xy[3]) << ",\"blue\":" << pair(xy[4], xy[5])
        << ",\"white\":" << pair(xy[6], xy[7]) << ",\"minLuminance\":" << nits(mastering->minNits)
        << ",\"maxLuminance\":" << nits(mastering->maxNits)
        << ",\"x265\":" << jsonQuote(x265MasterDisplay(*mastering))
        << ",\"svtAv1\":" << jsonQuote(svtAv1MasteringDisplay(*mastering)) << '}';
}

void writeView(std::ostream& out, const Config& config, const char* display, const char* view,
               bool shared, bool active) {
    // One measurement feeds both the signals and the mastering display below, so the two describe
    // the same view in the same state.
    const ViewMeasurement measured = configMeasurements(config)->of(display, view);
    out << "{\"name\":" << text(view) << ",\"shared\":" << boolean(shared)
        << ",\"active\":" << boolean(active)
        << ",\"viewTransform\":" << textOrNull(config->getDisplayViewTransformName(display, view))
        << ",\"colorSpace\":" << text(config->getResolvedDisplayViewColorSpaceName(display, view))
        << ",\"looks\":" << textOrNull(config->getDisplayViewLooks(display, view))
        << ",\"rule\":" << textOrNull(config->getDisplayViewRule(display, view))
        << ",\"description\":" << text(config->getDisplayViewDescription(display, view))
        << ",\"signals\":";
    // This fills in the value of the "signals" key just written, so it has to come directly after
    // it. The mastering display brings its own comma and key and can only follow a finished
    // member.
    writeStreamSignals(out, measured);
    writeMasteringDisplay(out, measured);
    out << '}';
}

// What a 10-bit stream of the display's default view carries, in an encoder's names; null when
// no video stream can carry it, and null members where the configuration does not say.
void writeVideoSignal(std::ostream& out, const Config& config, const char* display) {
    // The library may have no default view to give for a display. Null and empty are both caught
    // below, before the view is measured.
    const char* view = config->getDefaultView(display);
    // A broken view carries no signal; --check names what is wrong with it.
    const std::optional<VideoSignal> signal =
        view && *view ? configMeasurements(config)->of(display, view).signal : std::nullopt;
    // The caller has already written the "videoSignal" key, so a value is required here. Returning
    // without one, as writeMasteringDisplay may, would break the line.
    if (!signal) {
        out << "null";
        return;
    }
    out << "{\"primaries\":" << textOrNull(signal->primaries.c_str())
        << ",\"transfer\":" << textOrNull(signal->transfer.c_str())
        << ",\"matrix\":" << jsonQuote(matrixName(signal->matrix))
        << ",\"range\":" << textOrNull(signal->range.c_str()) << '}';
}

// Names in a menu's order: the active ones as the library orders them (which follows the
// configuration's active list), then the inactive ones in the order they are declared.
struct MenuItem {
    // An owned copy, so an item does not depend on how long the pointer its callback returned
    // stays valid.
    std::string name;
    bool active;
};

// Merges two lists without repeating the active names. With active names B, A and declared names
// A, B, C the result is B, A, both active, then C, inactive: the second loop passes over A and B
// because listed finds them among the active ones.
std::vector<MenuItem> menuOrder(int activeCount, const std::function<const char*(int)>& active,
                                int allCount, const std::function<const char*(int)>& all) {
    std::vector<MenuItem> items;
    for (int i = 0; i < activeCount; ++i)
        items.push_back({active(i), true});
    // The second list must include the inactive names, as they are found purely by their absence
    // from the first. Each name is searched for in the whole active list, which suits the short
    // lists of a menu.
    for (int i = 0; i < allCount; ++i)
        if (!listed(all(i), activeCount, active))
            items.push_back({all(i), false});
    return items;
}

// Each view with whether it is shared; a display's own views come before the shared ones it uses.
std::vector<std::pair<std::string, bool>> declaredViews(const Config& config, const char* display) {
    std::vector<std::pair<std::string, bool>> views;
    // The order of the two types here is what puts a display's own views first. The flag stored
    // with each name is simply the type it was found under.
    for (const OCIO::ViewType type : {OCIO::VIEW_DISPLAY_DEFINED, OCIO::VIEW_SHARED})
        for (int v = 0; v < config->getNumViews(type, display); ++v)
            views.emplace_back(config->getView(type, display, v), type == OCIO::VIEW_SHARED);
    return views;
}

void writeViews(std::ostream& out, const Config& config, const char* display) {
    // Has to outlive the menuOrder call below, whose second callback hands out pointers into these
    // strings.
    const std::vector<std::pair<std::string, bool>> declared = declaredViews(config, display);
    const std::vector<MenuItem> views = menuOrder(
        config->getNumViews(display), [&](int i) { return config->getView(display, i); },
        static_cast<int>(declared.size()),
        [&](int i) { return declared[static_cast<size_t>(i)].first.c_str(); });
    writeList(out, static_cast<int>(views.size()), [&](int v) {
        const MenuItem& view = views[static_cast<size_t>(v)];
        // menuOrder returns names without their origin, so whether a view is shared is looked up
        // again by name among the declared ones. One shared entry of that name is enough.
        bool shared = false;
        for (const auto& [name, isShared] : declared)
            shared = shared || (isShared && name == view.name);
        writeView(out, config, display, view.name.c_str(), shared, view.active);
    });
}

void writeDisplays(std::ostream& out, const Config& config) {
    // Inactive displays are reported too, after the active ones and with all their views. An
    // application can then show or hide them by the "active" member.
    const std::vector<MenuItem> displays = menuOrder(
        config->getNumDisplays(), [&](int i) { return config->getDisplay(i); },
        config->getNumDisplaysAll(), [&](int i) { return config->getDisplayAll(i); });
    writeList(out, static_cast<int>(displays.size()), [&](int d) {
        // Points into displays, which stays alive and unchanged until writeList returns.
        const char* display = displays[static_cast<size_t>(d)].name.c_str();
        const bool active = displays[static_cast<size_t>(d)].active;
        out << "{\"name\":" << text(display) << ",\"active\":" << boolean(active)
            << ",\"defaultView\":" << text(config->getDefaultView(display)) << ",\"videoSignal\":";
        writeVideoSignal(out, config, display);
        out << ",\"views\":";
        writeViews(out, config, display);
        out << '}';
    });
}

// Null where the library cannot tell, such as a space whose transform's file is missing.
const char* linearity(const Config& config, const OCIO::ConstColorSpaceRcPtr& space) {
    // Only the library's own exceptions are turned into null; anything else, such as running out
    // of memory, still ends the report.
    try {
        return boolean(
            config->isColorSpaceLinear(space->getName(), space->getReferenceSpaceType()));
    } catch (const OCIO::Exception&) {
        // Bare null, like the bare true and false of boolean, gives "isLinear" three outcomes:
        // linear, not linear and not known.
        return "null";
    }
}

void writeColorSpaces(std::ostream& out, const Config& config) {
    // The search type and visibility must be the same here as in the count below. With different
    // ones the index would run over another list than the one counted.
    const auto all = [&](int i) {
        return config->getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL,
                                                OCIO::COLORSPACE_ALL, i);
    };
    writeList(out,
              config->getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL),
              [&](int i) {
                  const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(all(i));
                  // Inactive spaces are part of this list, so the flag is the library's inactive
                  // test turned round.
                  out << "{\"name\":" << text(space->getName())
                      << ",\"active\":" << boolean(!config->isInactiveColorSpace(space->getName()))
                      << ",\"family\":" << text(space->getFamily()) << ",\"categories\":";
                  writeCategories(out, space);
                  out << ",\"encoding\":" << textOrNull(space->getEncoding()) << ",\"aliases\":";
                  writeAliases(out, space);
                  out << ",\"interopId\":" << textOrNull(space->getInteropID())
                      << ",\"isData\":" << boolean(space->isData())
                      << ",\"referenceSpace\":" << referenceSpace(space->getReferenceSpaceType())
                      << ",\"isLinear\":" << linearity(config, space)
                      << ",\"description\":" << text(space->getDescription()) << '}';
              });
}

void writeRoles(std::ostream& out, const Config& config) {
    writeList(out, config->getNumRoles(), [&](int i) {
        out << "{\"name\":" << text(config->getRoleName(i))
            << ",\"colorSpace\":" << text(config->getRoleColorSpace(i)) << '}';
    });
}

void writeLooks(std::ostream& out, const Config& config) {
    // The library lists looks by name alone, so each index is first turned into a name and the
    // name into the look itself. View transforms are read in the same two steps.
    writeList(out, config->getNumLooks(), [&](int i) {
        const OCIO::ConstLookRcPtr look = config->getLook(config->getLookNameByIndex(i));
        out << "{\"name\":" << text(look->getName())
            << ",\"processSpace\":" << text(look->getProcessSpace())
            << ",\"description\":" << text(look->getDescription()) << '}';
    });
}

void writeViewTransforms(std::ostream& out, const Config& config) {
    writeList(out, config->getNumViewTransforms(), [&](int i) {
        const OCIO::ConstViewTransformRcPtr transform =
            config->getViewTransform(config->getViewTransformNameByIndex(i));
        out << "{\"name\":" << text(transform->getName())
            << ",\"referenceSpace\":" << referenceSpace(transform->getReferenceSpaceType())
            << ",\"family\":" << text(transform->getFamily()) << ",\"categories\":";
        writeCategories(out, transform);
        out << ",\"description\":" << text(transform->getDescription()) << '}';
    });
}

void writeNamedTransforms(std::ostream& out, const Config& config) {
    // The active count is taken once, before the loop. The loop itself runs over all named
    // transforms, and each is active if its name is found among that many active ones.
    const int active = config->getNumNamedTransforms(OCIO::NAMEDTRANSFORM_ACTIVE);
    writeList(out, config->getNumNamedTransforms(OCIO::NAMEDTRANSFORM_ALL), [&](int i) {
        const char* name = config->getNamedTransformNameByIndex(OCIO::NAMEDTRANSFORM_ALL, i);
        const OCIO::ConstNamedTransformRcPtr named = config->getNamedTransform(name);
        const bool isActive = listed(name, active, [&](int j) {
            return config->getNamedTransformNameByIndex(OCIO::NAMEDTRANSFORM_ACTIVE, j);
        });
        out << "{\"name\":" << text(named->getName()) << ",\"active\":" << boolean(isActive)
            << ",\"family\":" << text(named->getFamily()) << ",\"categories\":";
        writeCategories(out, named);
        out << ",\"encoding\":" << textOrNull(named->getEncoding()) << ",\"aliases\":";
        writeAliases(out, named);
        out << ",\"description\":" << text(named->getDescription()) << '}';
    });
}

// The library's default and huecast's own, each resolved to the entry its URI names.
void writeBuiltinConfigs(std::ostream& out) {
    const OCIO::BuiltinConfigRegistry& registry = OCIO::BuiltinConfigRegistry::Get();
    const std::string defaultUri = OCIO::ResolveConfigPath("ocio://default");
    const std::string convertDefaultUri = OCIO::ResolveConfigPath(builtinDefaultConfig);
    writeList(out, static_cast<int>(registry.getNumBuiltinConfigs()), [&](int i) {
        const auto index = static_cast<size_t>(i);
        // Built in the form a resolved URI has, scheme then registry name, so that the plain
        // string comparisons below can match. One entry may carry both flags, or two entries one
        // each.
        const std::string uri = std::string("ocio://") + registry.getBuiltinConfigName(index);
        out << "{\"uri\":" << jsonQuote(uri)
            << ",\"name\":" << text(registry.getBuiltinConfigName(index))
            << ",\"uiName\":" << text(registry.getBuiltinConfigUIName(index))
            << ",\"recommended\":" << boolean(registry.isBuiltinConfigRecommended(index))
            << ",\"default\":" << boolean(uri == defaultUri)
            << ",\"convertDefault\":" << boolean(uri == convertDefaultUri) << '}';
    });
}

// The views the viewing rules offer a source colour space on each active display.
void writeForColorSpace(std::ostream& out, const Config& config, const std::string& name) {
    // An empty name means the question was not asked, and the key already written gets null as its
    // answer.
    if (name.empty()) {
        out << "null";
        return;
    }
    // Refused as convert refuses an unknown source: with the library's own exception.
    if (!config->getColorSpace(name.c_str()))
        throw OCIO::Exception("The configuration has no such color space.");
    // A space may be asked for by an alias or a role. From here on its canonical name is used,
    // both in the report and for the library's viewing-rule queries.
    const std::string space = config->getCanonicalName(name.c_str());
    out << "{\"colorSpace\":" << jsonQuote(space) << ",\"displays\":";
    writeList(out, config->getNumDisplays(), [&](int d) {
        const char* display = config->getDisplay(d);
        out << "{\"name\":" << text(display)
            << ",\"defaultView\":" << text(config->getDefaultView(display, space.c_str()))
            << ",\"views\":";
        // Count and lookup both take the source space, so that v indexes the filtered list and not
        // all the display's views.
        writeList(out, config->getNumViews(display, space.c_str()),
                  [&](int v) { out << text(config->getView(display, space.c_str(), v)); });
        out << '}';
    });
    out << '}';
}

void writeProblems(std::ostream& out, const Config& config, bool check, const ContextVars& vars) {
    // Null says that no check was made, while a check that finds nothing gives "[]". A reader can
    // tell the two apart.
    if (!check) {
        out << "null";
        return;
    }
    // The comparison below is of pointers, not of variables: the views built earlier are reused
    // only if this is the very context object the configuration holds. Any other context has
    // everything checked afresh, as its variables may lead to other files.
    const OCIO::ConstContextRcPtr context = colorContext(config, vars);
    // The measurements built some views already, in the configuration's own context.
    const std::vector<ConfigProblem> problems =
        context == config->getCurrentContext()
            ? checkConfig(config, context, configMeasurements(config)->builtFromSceneLinear())
            : checkConfig(config, context);
    writeList(out, static_cast<int>(problems.size()), [&](int i) {
        const ConfigProblem& problem = problems[static_cast<size_t>(i)];
        // The kind is placed between literal quotes without escaping, so kindName must keep to
        // plain words. A problem with an empty display is reported with null there.
        out << "{\"kind\":\"" << kindName(problem.kind) << "\",\"name\":" << jsonQuote(problem.name)
            << ",\"display\":" << textOrNull(problem.display.c_str())
            << ",\"message\":" << jsonQuote(problem.message) << '}';
    });
}

} // namespace

std::string configReportLine(const ConfigRequest& request, const Config& config) {
    // The whole line is gathered in memory, so an exception from any writer below discards it and
    // the caller never holds half a line.
    std::ostringstream out;
    // Keeps numbers free of the program's global locale, which could otherwise put grouping marks
    // into integers and spoil the JSON.
    out.imbue(std::locale::classic());
    const char* defaultDisplay = config->getDefaultDisplay();
    // The version is written as a string, since as a number 2.10 would read the same as 2.1.
    out << "{\"name\":" << text(config->getName())
        << ",\"description\":" << text(config->getDescription()) << ",\"profileVersion\":\""
        << config->getMajorVersion() << '.' << config->getMinorVersion() << '"'
        << ",\"defaultDisplay\":" << text(defaultDisplay)
        << ",\"defaultView\":" << text(config->getDefaultView(defaultDisplay)) << ",\"displays\":";
    // From here on the pattern is a key with its leading comma, then a writer that adds exactly
    // one value. A new section has to keep to it.
    writeDisplays(out, config);
    out << ",\"colorSpaces\":";
    writeColorSpaces(out, config);
    out << ",\"roles\":";
    writeRoles(out, config);
    out << ",\"looks\":";
    writeLooks(out, config);
    out << ",\"viewTransforms\":";
    writeViewTransforms(out, config);
    out << ",\"namedTransforms\":";
    writeNamedTransforms(out, config);
    out << ",\"builtinConfigs\":";
    writeBuiltinConfigs(out);
    out << ",\"forColorSpace\":";
    writeForColorSpace(out, config, request.colorSpace);
    out << ",\"problems\":";
    writeProblems(out, config, request.check, request.context);
    // What convert falls back on when neither display nor view is named. It is resolved separately
    // from the library's defaults written at the head of the line.
    const DisplayView defaults = resolveDisplayView(config);
    out << ",\"convertDefaults\":{\"display\":" << jsonQuote(defaults.display)
        << ",\"view\":" << jsonQuote(defaults.view) << '}';
    // A single character with no terminator after it, hence the string_view of length 1 below. The
    // zero character stands for no separator and gives null.
    const char separator = config->getFamilySeparator();
    out << ",\"familySeparator\":"
        << (separator ? jsonQuote(std::string_view(&separator, 1)) : std::string("null"));
    out << "}\n";
    // Calling str on the expiring stream lets the text be moved out instead of copied, so out must
    // not be used afterwards.
    return std::move(out).str();
}

} // namespace huecast
