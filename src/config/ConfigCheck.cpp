// Builds each item's processor on its own, so one broken file names exactly the items using it.
// The builds are independent and a configuration is safe to share, so they run on the process's
// one pool; the problems come back in the configuration's order whatever finishes first.
#include "config/ConfigCheck.h"

#include "core/RowBands.h"

#include <functional>
#include <optional>
#include <string_view>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Kind = ConfigProblem::Kind;
using Config = OCIO::ConstConfigRcPtr;
using Context = OCIO::ConstContextRcPtr;

// One thing to build: what a failure would be reported as, and the build.
struct Item {
    ConfigProblem problem; // message filled in when the build fails
    std::function<void()> build;
};

// The processor of a transform that may be given in either direction; none means identity.
void buildEither(const Config& config, const Context& context,
                 const OCIO::ConstTransformRcPtr& forward,
                 const OCIO::ConstTransformRcPtr& inverse) {
    if (forward)
        config->getProcessor(context, forward, OCIO::TRANSFORM_DIR_FORWARD);
    else if (inverse)
        config->getProcessor(context, inverse, OCIO::TRANSFORM_DIR_INVERSE);
}

// The library's validation resolves file paths in the configuration's own context: with the job's
// variables, a copy holding them as its environment's values is validated instead.
void validate(const Config& config, const Context& context) {
    if (context == config->getCurrentContext()) {
        config->validate();
        return;
    }
    const OCIO::ConfigRcPtr copy = config->createEditableCopy();
    for (int i = 0; i < context->getNumStringVars(); ++i) {
        const char* name = context->getStringVarNameByIndex(i);
        if (std::string_view(context->getStringVar(name)) !=
            config->getCurrentContext()->getStringVar(name))
            copy->addEnvironmentVar(name, context->getStringVar(name));
    }
    copy->validate();
}

// The source the views are built from: scene-linear where the configuration names it.
std::string viewSource(const Config& config) {
    if (config->hasRole(OCIO::ROLE_SCENE_LINEAR))
        return OCIO::ROLE_SCENE_LINEAR;
    return config->getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL,
                                            0);
}

void addViews(const Config& config, const Context& context, const DisplayViews& built,
              std::vector<Item>& items) {
    const std::string source = viewSource(config);
    for (int d = 0; d < config->getNumDisplaysAll(); ++d) {
        const std::string display = config->getDisplayAll(d);
        for (const OCIO::ViewType type : {OCIO::VIEW_DISPLAY_DEFINED, OCIO::VIEW_SHARED}) {
            for (int v = 0; v < config->getNumViews(type, display.c_str()); ++v) {
                const std::string view = config->getView(type, display.c_str(), v);
                if (built.contains({display, view}))
                    continue;
                items.push_back({{Kind::view, view, display, ""}, [=, &config] {
                                     const OCIO::DisplayViewTransformRcPtr transform =
                                         OCIO::DisplayViewTransform::Create();
                                     transform->setSrc(source.c_str());
                                     transform->setDisplay(display.c_str());
                                     transform->setView(view.c_str());
                                     config->getProcessor(context, transform,
                                                          OCIO::TRANSFORM_DIR_FORWARD);
                                 }});
            }
        }
    }
}

void addColorSpaces(const Config& config, const Context& context, std::vector<Item>& items) {
    const int count =
        config->getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL);
    for (int i = 0; i < count; ++i) {
        const std::string name = config->getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL,
                                                                  OCIO::COLORSPACE_ALL, i);
        items.push_back({{Kind::colorSpace, name, "", ""}, [=, &config] {
                             const OCIO::ConstColorSpaceRcPtr space =
                                 config->getColorSpace(name.c_str());
                             buildEither(config, context,
                                         space->getTransform(OCIO::COLORSPACE_DIR_TO_REFERENCE),
                                         space->getTransform(OCIO::COLORSPACE_DIR_FROM_REFERENCE));
                         }});
    }
}

void addLooks(const Config& config, const Context& context, std::vector<Item>& items) {
    for (int i = 0; i < config->getNumLooks(); ++i) {
        const std::string name = config->getLookNameByIndex(i);
        items.push_back({{Kind::look, name, "", ""}, [=, &config] {
                             const OCIO::ConstLookRcPtr look = config->getLook(name.c_str());
                             buildEither(config, context, look->getTransform(),
                                         look->getInverseTransform());
                         }});
    }
}

void addNamedTransforms(const Config& config, const Context& context, std::vector<Item>& items) {
    const int count = config->getNumNamedTransforms(OCIO::NAMEDTRANSFORM_ALL);
    for (int i = 0; i < count; ++i) {
        const std::string name = config->getNamedTransformNameByIndex(OCIO::NAMEDTRANSFORM_ALL, i);
        items.push_back({{Kind::namedTransform, name, "", ""}, [=, &config] {
                             const OCIO::ConstNamedTransformRcPtr named =
                                 config->getNamedTransform(name.c_str());
                             buildEither(config, context,
                                         named->getTransform(OCIO::TRANSFORM_DIR_FORWARD),
                                         named->getTransform(OCIO::TRANSFORM_DIR_INVERSE));
                         }});
    }
}

// Runs every build, each item taken by the next free thread; an OpenColorIO exception becomes the
// item's message, anything else the first failure in the configuration's order, rethrown once
// every build is done.
std::vector<std::optional<std::string>> buildAll(const std::vector<Item>& items) {
    std::vector<std::optional<std::string>> messages(items.size());
    std::vector<std::exception_ptr> failures(items.size());
    forEachIndex(static_cast<int32_t>(items.size()), [&](int32_t index) {
        const auto i = static_cast<size_t>(index);
        try {
            items[i].build();
        } catch (const OCIO::Exception& e) {
            messages[i] = e.what();
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return messages;
}

} // namespace

const char* kindName(ConfigProblem::Kind kind) {
    switch (kind) {
    case Kind::config:
        return "config";
    case Kind::view:
        return "view";
    case Kind::colorSpace:
        return "colorSpace";
    case Kind::look:
        return "look";
    case Kind::namedTransform:
        return "namedTransform";
    }
    return "";
}

std::vector<ConfigProblem> checkConfig(const Config& config, const Context& context,
                                       const DisplayViews& built) {
    // Every item is built once, so the processor cache gains nothing, and its lock, held while
    // a processor is made, would let only one build run at a time.
    config->setProcessorCacheFlags(OCIO::PROCESSOR_CACHE_OFF);
    std::vector<Item> items;
    items.push_back(
        {{Kind::config, config->getName(), "", ""}, [&] { validate(config, context); }});
    addViews(config, context, built, items);
    addColorSpaces(config, context, items);
    addLooks(config, context, items);
    addNamedTransforms(config, context, items);

    const std::vector<std::optional<std::string>> messages = buildAll(items);
    std::vector<ConfigProblem> problems;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!messages[i])
            continue;
        problems.push_back(items[i].problem);
        problems.back().message = *messages[i];
    }
    return problems;
}

} // namespace huecast
