// The measurements build many processors, which the configuration's processor cache would make one
// at a time under its lock: they are built from a copy that caches nothing, whose processors are
// the same transforms.
#include "config/ConfigMeasurements.h"

#include "color/DisplaySpaceViews.h"
#include "core/RowBands.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

using Key = std::pair<std::string, std::string>;

// Every display with every view it declares or lists as active, once each.
std::vector<Key> viewsOf(const OCIO::ConstConfigRcPtr& config) {
    std::set<Key> seen;
    std::vector<Key> keys;
    const auto add = [&](const std::string& display, const char* view) {
        if (view && *view && seen.emplace(display, view).second)
            keys.emplace_back(display, view);
    };
    for (int d = 0; d < config->getNumDisplaysAll(); ++d) {
        const std::string display = config->getDisplayAll(d);
        for (const OCIO::ViewType type : {OCIO::VIEW_DISPLAY_DEFINED, OCIO::VIEW_SHARED})
            for (int v = 0; v < config->getNumViews(type, display.c_str()); ++v)
                add(display, config->getView(type, display.c_str(), v));
        for (int v = 0; v < config->getNumViews(display.c_str()); ++v)
            add(display, config->getView(display.c_str(), v));
        add(display, config->getDefaultView(display.c_str()));
    }
    return keys;
}

// What a view resolves to without measuring: the display colour space's name, or none.
std::optional<std::string> resolvedSpace(const OCIO::ConstConfigRcPtr& config, const Key& key) {
    const std::string space =
        config->getResolvedDisplayViewColorSpaceName(key.first.c_str(), key.second.c_str());
    return space.empty() ? std::nullopt : std::optional(space);
}

// What is measured once per display colour space.
struct SpaceSignal {
    bool measured = false; // false: the library threw
    std::optional<VideoSignal> signal;
    std::optional<VideoSignal> tenBitSignal; // the 10-bit stream's
    bool measures = false;                   // its views have mastering displays to measure
    // Set where they have.
    OCIO::ConstCPUProcessorRcPtr toXyz = nullptr;
    std::shared_ptr<const DisplaySpaceViews> views;
};

SpaceSignal signalOf(const OCIO::ConstConfigRcPtr& config, const std::string& space) {
    SpaceSignal measured;
    try {
        measured.signal = spaceVideoSignal(config, space);
        measured.measured = true;
        measured.tenBitSignal = streamVideoSignal(measured.signal, YuvFormat::yuv420p10le);
        measured.measures = measuresMastering(config, measured.tenBitSignal);
    } catch (const OCIO::Exception&) {
        // A space that cannot be measured has no stream; --check names what is wrong with it.
    }
    return measured;
}

// Builds one of what the mastering displays of a space's views are measured with, where they
// have them; without it they have none.
template <class Build> void whereMeasured(const SpaceSignal& space, const Build& build) {
    if (!space.measures)
        return;
    try {
        build();
    } catch (const OCIO::Exception&) {
        // --check names what is wrong with the space.
    }
}

void buildViews(const OCIO::ConstConfigRcPtr& config, const std::string& name, SpaceSignal& space) {
    whereMeasured(space,
                  [&] { space.views = std::make_shared<const DisplaySpaceViews>(config, name); });
}

void buildToXyz(SpaceSignal& space) {
    whereMeasured(space, [&] {
        if (space.views)
            space.toXyz = codesToXyz(*space.views);
    });
}

// The processor a view's mastering display is measured through; none where it has none.
ConstViewProcessorPtr viewOf(const Key& key, const SpaceSignal& space) {
    if (!space.views)
        return nullptr;
    try {
        return space.views->view(key.first.c_str(), key.second.c_str());
    } catch (const OCIO::Exception&) {
        // A broken view has no stream; --check names what is wrong with it.
        return nullptr;
    }
}

ViewMeasurement withMastering(const SpaceSignal& space, const ConstViewProcessorPtr& view) {
    ViewMeasurement measurement{.resolved = space.measured,
                                .signal = space.signal,
                                .mastering = std::nullopt,
                                .builtFromSceneLinear = view != nullptr};
    if (view && space.toXyz)
        measurement.mastering = measureMastering(*space.tenBitSignal, *view, *space.toXyz);
    return measurement;
}

ViewMeasurement measureView(const OCIO::ConstConfigRcPtr& config, const Key& key,
                            const std::string& name) {
    SpaceSignal space = signalOf(config, name);
    buildViews(config, name, space);
    buildToXyz(space);
    return withMastering(space, viewOf(key, space));
}

} // namespace

ConfigMeasurements::ConfigMeasurements(const OCIO::ConstConfigRcPtr& config) : config_(config) {
    const OCIO::ConfigRcPtr uncached = config->createEditableCopy();
    uncached->setProcessorCacheFlags(OCIO::PROCESSOR_CACHE_OFF);
    const std::vector<Key> keys = viewsOf(config);
    std::vector<std::optional<std::string>> spaceOfView(keys.size());
    std::vector<std::string> spaces;
    for (size_t i = 0; i < keys.size(); ++i) {
        spaceOfView[i] = resolvedSpace(config, keys[i]);
        if (spaceOfView[i] &&
            std::find(spaces.begin(), spaces.end(), *spaceOfView[i]) == spaces.end())
            spaces.push_back(*spaceOfView[i]);
    }
    std::vector<SpaceSignal> signals(spaces.size());
    const auto spaceCount = static_cast<int32_t>(spaces.size());
    forEachIndex(spaceCount, [&](int32_t i) {
        signals[static_cast<size_t>(i)] = signalOf(uncached, spaces[static_cast<size_t>(i)]);
    });
    forEachIndex(spaceCount, [&](int32_t i) {
        buildViews(uncached, spaces[static_cast<size_t>(i)], signals[static_cast<size_t>(i)]);
    });
    std::vector<size_t> spaceAt(keys.size(), spaces.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (spaceOfView[i])
            spaceAt[i] = static_cast<size_t>(
                std::find(spaces.begin(), spaces.end(), *spaceOfView[i]) - spaces.begin());
    // The processors to XYZ (each inverts a table) first; the views' processors beside them.
    std::vector<ConstViewProcessorPtr> views(keys.size());
    forEachIndex(spaceCount + static_cast<int32_t>(keys.size()), [&](int32_t index) {
        const auto i = static_cast<size_t>(index);
        if (i < spaces.size())
            buildToXyz(signals[i]);
        else if (const size_t view = i - spaces.size(); spaceAt[view] < spaces.size())
            views[view] = viewOf(keys[view], signals[spaceAt[view]]);
    });
    std::vector<ViewMeasurement> measured(keys.size());
    forEachIndex(static_cast<int32_t>(keys.size()), [&](int32_t index) {
        const auto i = static_cast<size_t>(index);
        if (spaceAt[i] < spaces.size())
            measured[i] = withMastering(signals[spaceAt[i]], views[i]);
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        if (measured[i].builtFromSceneLinear)
            builtFromSceneLinear_.insert(keys[i]);
        views_.emplace(keys[i], std::move(measured[i]));
    }
}

ViewMeasurement ConfigMeasurements::of(const char* display, const char* view) const {
    const Key key{display, view};
    if (const auto found = views_.find(key); found != views_.end())
        return found->second;
    const std::optional<std::string> space = resolvedSpace(config_, key);
    return space ? measureView(config_, key, *space) : ViewMeasurement{};
}

std::shared_ptr<const ConfigMeasurements> configMeasurements(const OCIO::ConstConfigRcPtr& config) {
    struct Kept {
        std::mutex mutex;
        OCIO::ConstConfigRcPtr config;
        std::shared_ptr<const ConfigMeasurements> measurements;
    };
    // Never destroyed: the library's objects may not outlive its own statics at exit.
    static Kept* const kept = new Kept;
    const std::lock_guard<std::mutex> lock(kept->mutex);
    if (kept->config != config) {
        kept->measurements = std::make_shared<const ConfigMeasurements>(config);
        kept->config = config;
    }
    return kept->measurements;
}

} // namespace huecast
