// Frames are read one at a time; a frame missing from a sequence is a line of its own, and the
// checks are settled only after the summary, so that a farm's log holds every frame's line.
#include "inspect/InspectCommand.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "core/StandardStreams.h"
#include "input/InputSet.h"
#include "input/LayerPixels.h"
#include "inspect/ColorMeasures.h"
#include "inspect/FrameStats.h"
#include "inspect/SpaceProcessors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace huecast {

namespace {

struct CheckEntry {
    FrameCheck check;
    const char* word;
    const Failure* failure;
    bool FrameFindings::* finding; // null for a missing frame
};

constexpr std::array<CheckEntry, 6> checkTable{{
    {FrameCheck::nan, "nan", &failures::frameHasNan, &FrameFindings::nan},
    {FrameCheck::inf, "inf", &failures::frameHasInf, &FrameFindings::inf},
    {FrameCheck::negative, "negative", &failures::frameHasNegative, &FrameFindings::negative},
    {FrameCheck::black, "black", &failures::frameIsBlack, &FrameFindings::black},
    {FrameCheck::constant, "constant", &failures::frameIsConstant, &FrameFindings::constant},
    {FrameCheck::missing, "missing", &failures::frameIsMissing, nullptr},
}};

// The frame numbers that broke each check, in frame order.
using Breaches = std::array<std::vector<int64_t>, checkTable.size()>;

std::string frameLine(const LayerFrame& frame, int64_t number, const InspectRequest& request,
                      SpaceProcessorCache& cache, FrameFindings& findings) {
    const FrameStats stats = measureStats(frame.pixels);
    findings = stats.findings;
    const SpaceProcessors& processors = cache.processorsFor(frame.sourceSpace);
    std::string line = "{\"frame\":" + std::to_string(number) + "," + stats.members + "," +
                       exposureJson(frame.pixels, processors);
    if (!request.points.empty())
        line += "," + pointsJson(frame.pixels, request.points, processors);
    if (request.displayHistogram)
        line += "," + displayHistogramJson(frame.pixels, processors);
    return line + "}\n";
}

std::string summaryLine(int64_t frames, const Breaches& breaches) {
    std::string line = "{\"summary\":{\"frames\":" + std::to_string(frames);
    for (size_t i = 0; i < checkTable.size(); ++i) {
        line += ",\"" + std::string(checkTable[i].word) + "\":[";
        for (size_t f = 0; f < breaches[i].size(); ++f)
            line += (f ? "," : "") + std::to_string(breaches[i][f]);
        line += "]";
    }
    return line + "}}\n";
}

// The first check asked for that a frame broke, in the table's order, naming its first frame.
void settleChecks(const InspectRequest& request, const Breaches& breaches) {
    for (size_t i = 0; i < checkTable.size(); ++i) {
        const bool asked = std::find(request.failOn.begin(), request.failOn.end(),
                                     checkTable[i].check) != request.failOn.end();
        if (asked && !breaches[i].empty())
            throw Error(*checkTable[i].failure).withFrame(breaches[i].front());
    }
}

} // namespace

int runInspect(const InspectRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    const FrameSpan span = resolveFrameSpan({.path = request.input,
                                             .firstFrame = request.frames.firstFrame,
                                             .lastFrame = request.frames.lastFrame,
                                             .gapsAllowed = true});
    const bool sequence = span.frames.front().path != request.input;
    SpaceProcessorCache cache(config, request.display,
                              !request.points.empty() || request.displayHistogram);
    const int64_t total = span.last - span.first + 1;
    Breaches breaches;
    size_t next = 0; // the next file of span.frames
    for (int64_t number = span.first; number <= span.last; ++number) {
        if (next < span.frames.size() && span.frames[next].frameNumber == number) {
            FrameFindings findings;
            std::string line;
            {
                // Freed before the line is written: one frame at a time.
                const LayerFrame frame = readLayerFrame(
                    span.frames[next].path, sequence ? std::optional(number) : std::nullopt,
                    request.frames, config, readLayerPixels);
                line = frameLine(frame, number, request, cache, findings);
            }
            ++next;
            for (size_t i = 0; i < checkTable.size(); ++i)
                if (checkTable[i].finding && findings.*checkTable[i].finding)
                    breaches[i].push_back(number);
            writeOutputLine(line);
        } else {
            breaches.back().push_back(number);
            writeOutputLine("{\"frame\":" + std::to_string(number) + ",\"missing\":true}\n");
        }
        writeRunProgress(request.progressFd, number - span.first + 1, total);
    }
    writeOutputLine(summaryLine(total, breaches));
    settleChecks(request, breaches);
    return 0;
}

} // namespace huecast
