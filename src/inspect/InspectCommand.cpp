// Frames are read one at a time; a frame missing from a sequence is a line of its own, and the
// checks are settled only after the summary, so that a farm's log holds every frame's line.
#include "inspect/InspectCommand.h"

#include "color/CurrentFailure.h"
#include "core/Error.h"
#include "core/JsonQuote.h"
#include "core/Progress.h"
#include "core/StandardStreams.h"
#include "input/InputList.h"
#include "input/InputSet.h"
#include "input/LayerPixels.h"
#include "inspect/ColorMeasures.h"
#include "inspect/FrameChecks.h"
#include "inspect/FrameStats.h"
#include "inspect/SpaceProcessors.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace huecast {

namespace {

// The frame numbers that broke each check, in frame order.
using Breaches = std::array<std::vector<int64_t>, frameChecks.size()>;

// The members of a measured frame's line.
std::string frameLine(const LayerFrame& frame, int64_t number, const InspectRequest& request,
                      SpaceProcessorCache& cache, FrameFindings& findings) {
    const FrameStats stats = measureStats(frame.pixels);
    findings = stats.findings;
    const SpaceProcessors& processors = cache.processorsFor(frame.sourceSpace);
    std::string line = "\"frame\":" + std::to_string(number) + "," + stats.members + "," +
                       exposureJson(frame.pixels, processors);
    if (!request.points.empty())
        line += "," + pointsJson(frame.pixels, request.points, processors);
    if (request.displayHistogram)
        line += "," + displayHistogramJson(frame.pixels, processors);
    return line;
}

std::string summaryMembers(int64_t frames, const Breaches& breaches) {
    std::string line = "\"summary\":{\"frames\":" + std::to_string(frames);
    for (size_t i = 0; i < frameChecks.size(); ++i) {
        line += ",\"" + std::string(frameChecks[i].word) + "\":[";
        for (size_t f = 0; f < breaches[i].size(); ++f)
            line += (f ? "," : "") + std::to_string(breaches[i][f]);
        line += "]";
    }
    return line + "}";
}

// The first check asked for that a frame broke, in the table's order, naming its first frame.
void settleChecks(const InspectRequest& request, const Breaches& breaches) {
    for (size_t i = 0; i < frameChecks.size(); ++i) {
        const bool asked = std::find(request.failOn.begin(), request.failOn.end(),
                                     frameChecks[i].check) != request.failOn.end();
        if (asked && !breaches[i].empty())
            throw Error(*frameChecks[i].failure).withFrame(breaches[i].front());
    }
}

// Writes the lines of one input, each opened by lead (in a list run, the input's member and its
// comma); adds the frames that broke a check.
void inspectInput(const std::string& input, const std::string& lead, const InspectRequest& request,
                  const OCIO_NAMESPACE::ConstConfigRcPtr& config, Breaches& breaches) {
    const FrameSpan span = resolveFrameSpan({.path = input,
                                             .firstFrame = request.frames.firstFrame,
                                             .lastFrame = request.frames.lastFrame,
                                             .gapsAllowed = true});
    const bool sequence = span.frames.front().path != input;
    SpaceProcessorCache cache(config, request.display,
                              !request.points.empty() || request.displayHistogram);
    const int64_t total = span.last - span.first + 1;
    Breaches own;
    size_t next = 0; // the next file of span.frames
    for (int64_t number = span.first; number <= span.last; ++number) {
        std::string line = "{" + lead;
        if (next < span.frames.size() && span.frames[next].frameNumber == number) {
            FrameFindings findings;
            {
                // Freed before the line is written: one frame at a time.
                const LayerFrame frame = readLayerFrame(
                    span.frames[next].path, sequence ? std::optional(number) : std::nullopt,
                    request.frames, config, readLayerPixels);
                line += frameLine(frame, number, request, cache, findings);
            }
            ++next;
            for (size_t i = 0; i < frameChecks.size(); ++i)
                if (frameChecks[i].finding && findings.*frameChecks[i].finding)
                    own[i].push_back(number);
        } else {
            own.back().push_back(number);
            line += "\"frame\":" + std::to_string(number) + ",\"missing\":true";
        }
        writeOutputLine(line + "}\n");
        writeRunProgress(request.progressFd, static_cast<uint64_t>(number - span.first + 1),
                         static_cast<uint64_t>(total));
    }
    writeOutputLine("{" + lead + summaryMembers(total, own) + "}\n");
    for (size_t i = 0; i < own.size(); ++i)
        breaches[i].insert(breaches[i].end(), own[i].begin(), own[i].end());
}

// Every input of the list in turn, each answered as a run of its own: its lines, or after as
// many of them as it got, its error line on standard output. The run's own failures (a list
// that cannot be read, an output lost) end it.
int inspectList(const InspectRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                Breaches& breaches) {
    InputList list(request.inputsFrom);
    int status = 0;
    while (std::optional<std::string> input = list.next()) {
        try {
            inspectInput(*input, "\"input\":" + jsonQuote(*input) + ",", request, config, breaches);
        } catch (const std::exception&) {
            const Error error = currentError();
            if (&error.failure() == &failures::cannotWriteOutput)
                throw;
            writeOutputLine(errorLine(error, request.job.errorDetail));
            if (status == 0)
                status = error.status;
        }
    }
    return status;
}

} // namespace

int runInspect(const InspectRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr& config) {
    Breaches breaches;
    if (!request.inputsFrom.empty()) {
        if (const int status = inspectList(request, config, breaches))
            return status;
    } else {
        inspectInput(request.input, {}, request, config, breaches);
    }
    settleChecks(request, breaches);
    return 0;
}

} // namespace huecast
