// Only run after a build failed: it costs a few more builds, and names what to correct.
#include "color/ColorDiagnosis.h"

#include "core/Error.h"

#include <filesystem>
#include <sstream>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Config = OCIO::ConstConfigRcPtr;

// Builds the processor only to see whether it can be built, and drops it. Only OpenColorIO's own
// exceptions count as a failed build; any other passes through to the caller.
bool builds(const Config& config, const OCIO::ConstContextRcPtr& context,
            const OCIO::ConstTransformRcPtr& transform) {
    try {
        config->getProcessor(context, transform, OCIO::TRANSFORM_DIR_FORWARD);
        return true;
    } catch (const OCIO::Exception&) {
        return false;
    }
}

OCIO::FileTransformRcPtr lookFileTransform(const DisplayChoice& choice, bool withCccid) {
    const OCIO::FileTransformRcPtr look = OCIO::FileTransform::Create();
    // An absolute path is not looked up in the configuration's search path, so a relative name
    // means a file under the working directory.
    look->setSrc(std::filesystem::absolute(choice.lookFile).string().c_str());
    if (withCccid && !choice.cccid.empty())
        look->setCCCId(choice.cccid.c_str());
    return look;
}

// Every look named in a list such as "grade, -film": "+" or "-" before a name picks its direction.
bool namesKnownLooks(const Config& config, const std::string& looks) {
    std::istringstream list(looks);
    for (std::string name; std::getline(list, name, ',');) {
        // The second piece of "grade, -film" is " -film": first is 2 and last is 5, so the 4
        // characters "film" are looked up.
        const auto first = name.find_first_not_of(" \t+-");
        const auto last = name.find_last_not_of(" \t");
        if (first == std::string::npos)
            continue;
        if (!config->getLook(name.substr(first, last - first + 1).c_str()))
            return false;
    }
    return true;
}

bool hasDisplay(const Config& config, const std::string& display) {
    // The "All" calls also count displays the configuration keeps inactive, so a hidden display is
    // not reported as missing.
    for (int i = 0; i < config->getNumDisplaysAll(); ++i)
        if (display == config->getDisplayAll(i))
            return true;
    return false;
}

// Returns the first item that fails, so the order matters: a later check may rely on what the
// earlier ones passed. The source comes first because the looks, conversion and view are built
// from it. "config" is the answer left when every item holds up by itself.
std::string diagnose(const Config& config, const std::string& source, const DisplayChoice& choice) {
    const OCIO::ConstContextRcPtr context = colorContext(config, choice.context);
    if (!source.empty() && !config->getColorSpace(source.c_str()))
        return "source";
    if (!choice.lookFile.empty()) {
        // The file is tried without its id first; if only the second build fails, the id is at
        // fault.
        if (!builds(config, context, lookFileTransform(choice, false)))
            return "lookFile";
        if (!builds(config, context, lookFileTransform(choice, true)))
            return "cccid";
    }
    if (!choice.looks.empty()) {
        if (!namesKnownLooks(config, choice.looks))
            return "look";
        // Going from the source back to itself keeps the target and display out of the build, so a
        // failure belongs to the looks. Without a source only their names are checked.
        if (!source.empty()) {
            const OCIO::LookTransformRcPtr looks = OCIO::LookTransform::Create();
            looks->setSrc(source.c_str());
            looks->setDst(source.c_str());
            looks->setLooks(choice.looks.c_str());
            if (!builds(config, context, looks))
                return "look";
        }
    }
    if (!choice.colorSpace.empty()) {
        const OCIO::ColorSpaceTransformRcPtr conversion = OCIO::ColorSpaceTransform::Create();
        conversion->setSrc(source.empty() ? OCIO::ROLE_SCENE_LINEAR : source.c_str());
        conversion->setDst(choice.colorSpace.c_str());
        // A target colour space replaces display and view, so these are not examined. When the
        // space exists and the conversion builds, the request's items are not to blame and the
        // answer is "config".
        return config->getColorSpace(choice.colorSpace.c_str()) &&
                       builds(config, context, conversion)
                   ? "config"
                   : "colorSpace";
    }
    if (!hasDisplay(config, choice.display))
        return "display";
    const char* space =
        config->getResolvedDisplayViewColorSpaceName(choice.display.c_str(), choice.view.c_str());
    if (!space || !*space)
        return "view";
    // The view is built without the look file or looks, which have already been checked.
    const OCIO::DisplayViewTransformRcPtr view = OCIO::DisplayViewTransform::Create();
    view->setSrc(source.empty() ? OCIO::ROLE_SCENE_LINEAR : source.c_str());
    view->setDisplay(choice.display.c_str());
    view->setView(choice.view.c_str());
    if (!builds(config, context, view))
        return "view";
    return "config";
}

} // namespace

// The diagnosis can itself throw, for instance while making the context; that too is answered with
// "config", so the original failure still gets an item.
std::string failingColorItem(const Config& config, const std::string& sourceSpace,
                             const DisplayChoice& choice) {
    try {
        return diagnose(config, sourceSpace, choice);
    } catch (const OCIO::Exception&) {
        return "config";
    }
}

// What the library says of a display it lacks. Without a view it would only say that the view is
// empty (a display it lacks has no default view), so any view stands in.
std::string displayFailureText(const Config& config, const std::string& sourceSpace,
                               const DisplayChoice& choice, const std::string& message) {
    if (!choice.view.empty())
        return message;
    DisplayChoice named = choice;
    named.view = "-";
    try {
        (void)displayProcessor(config, sourceSpace.empty() ? OCIO::ROLE_SCENE_LINEAR : sourceSpace,
                               named);
    } catch (const OCIO::Exception& e) {
        return e.what();
    }
    return message;
}

// Call only from inside a catch block: the bare throw rethrows the exception being handled, and
// with none it ends the process. Exceptions that are not OpenColorIO's leave unchanged.
void rethrowColorFailure(const Config& config, const std::string& sourceSpace,
                         const DisplayChoice& choice) {
    try {
        throw;
    } catch (const OCIO::Exception& e) {
        const std::string item = failingColorItem(config, sourceSpace, choice);
        const std::string message = e.what();
        Error error(failures::colorConfigFailure);
        // The variable is read from the original message, even when the display's own text
        // replaces that message below.
        error.withItem(item).withVariable(unresolvedContextVariable(message));
        error.withLibrary(
            item == "display" ? displayFailureText(config, sourceSpace, choice, message) : message);
        throw error;
    }
}

} // namespace huecast
