// Builds each item's processor on its own, so one broken file names exactly the items using it.
#include "config/ConfigCheck.h"

#include <exception>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Kind = ConfigProblem::Kind;

class Problems {
public:
    // Runs build; an OpenColorIO exception becomes a problem of the item, anything else goes on.
    template <class Build>
    void tryBuild(Kind kind, const std::string& name, const std::string& display, Build build) {
        try {
            build();
        } catch (const OCIO::Exception& e) {
            list_.push_back({kind, name, display, e.what()});
        }
    }

    std::vector<ConfigProblem> take() { return std::move(list_); }

private:
    std::vector<ConfigProblem> list_;
};

// The processor of a transform that may be given in either direction; none means identity.
void buildEither(const OCIO::ConstConfigRcPtr& config, const OCIO::ConstTransformRcPtr& forward,
                 const OCIO::ConstTransformRcPtr& inverse) {
    if (forward)
        config->getProcessor(forward, OCIO::TRANSFORM_DIR_FORWARD);
    else if (inverse)
        config->getProcessor(inverse, OCIO::TRANSFORM_DIR_INVERSE);
}

// The source the views are built from: scene-linear where the configuration names it.
std::string viewSource(const OCIO::ConstConfigRcPtr& config) {
    if (config->hasRole(OCIO::ROLE_SCENE_LINEAR))
        return OCIO::ROLE_SCENE_LINEAR;
    return config->getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL,
                                            0);
}

void checkViews(const OCIO::ConstConfigRcPtr& config, Problems& problems) {
    const std::string source = viewSource(config);
    for (int d = 0; d < config->getNumDisplaysAll(); ++d) {
        const std::string display = config->getDisplayAll(d);
        for (const OCIO::ViewType type : {OCIO::VIEW_DISPLAY_DEFINED, OCIO::VIEW_SHARED}) {
            for (int v = 0; v < config->getNumViews(type, display.c_str()); ++v) {
                const std::string view = config->getView(type, display.c_str(), v);
                problems.tryBuild(Kind::view, view, display, [&] {
                    const OCIO::DisplayViewTransformRcPtr transform =
                        OCIO::DisplayViewTransform::Create();
                    transform->setSrc(source.c_str());
                    transform->setDisplay(display.c_str());
                    transform->setView(view.c_str());
                    config->getProcessor(transform);
                });
            }
        }
    }
}

void checkColorSpaces(const OCIO::ConstConfigRcPtr& config, Problems& problems) {
    const int count =
        config->getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL);
    for (int i = 0; i < count; ++i) {
        const std::string name = config->getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL,
                                                                  OCIO::COLORSPACE_ALL, i);
        problems.tryBuild(Kind::colorSpace, name, "", [&] {
            const OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(name.c_str());
            buildEither(config, space->getTransform(OCIO::COLORSPACE_DIR_TO_REFERENCE),
                        space->getTransform(OCIO::COLORSPACE_DIR_FROM_REFERENCE));
        });
    }
}

void checkLooks(const OCIO::ConstConfigRcPtr& config, Problems& problems) {
    for (int i = 0; i < config->getNumLooks(); ++i) {
        const std::string name = config->getLookNameByIndex(i);
        problems.tryBuild(Kind::look, name, "", [&] {
            const OCIO::ConstLookRcPtr look = config->getLook(name.c_str());
            buildEither(config, look->getTransform(), look->getInverseTransform());
        });
    }
}

void checkNamedTransforms(const OCIO::ConstConfigRcPtr& config, Problems& problems) {
    const int count = config->getNumNamedTransforms(OCIO::NAMEDTRANSFORM_ALL);
    for (int i = 0; i < count; ++i) {
        const std::string name = config->getNamedTransformNameByIndex(OCIO::NAMEDTRANSFORM_ALL, i);
        problems.tryBuild(Kind::namedTransform, name, "", [&] {
            const OCIO::ConstNamedTransformRcPtr named = config->getNamedTransform(name.c_str());
            buildEither(config, named->getTransform(OCIO::TRANSFORM_DIR_FORWARD),
                        named->getTransform(OCIO::TRANSFORM_DIR_INVERSE));
        });
    }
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

std::vector<ConfigProblem> checkConfig(const OCIO::ConstConfigRcPtr& config) {
    Problems problems;
    problems.tryBuild(Kind::config, config->getName(), "", [&] { config->validate(); });
    checkViews(config, problems);
    checkColorSpaces(config, problems);
    checkLooks(config, problems);
    checkNamedTransforms(config, problems);
    return problems.take();
}

} // namespace huecast
