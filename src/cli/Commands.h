// The commands of huecast as peers: each row a command word and how its job is made from the
// words after it. A command's words, defaults and rules live in its own folder; --version, help,
// the unknown-command answer and the tests read them from here. A new command is its folder and
// one row in cli/Commands.cpp.
#pragma once

#include "cli/OptionParser.h"
#include "core/JobContext.h"
#include "core/OptionRow.h"

#include <OpenColorIO/OpenColorIO.h>

#include <any>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace huecast {

// A command line's job: the command's own request, as parsed, and what runs it.
struct Job {
    // The configuration the job names, which the entry loads (or a spare has loaded).
    std::string config;
    std::any request;
    // Runs the request with what the job was given when it began; returns the exit status.
    int (*run)(const std::any& request, const JobContext& context,
               const OCIO_NAMESPACE::ConstConfigRcPtr& config) = nullptr;
};

struct CommandEntry {
    std::string_view word = {};
    std::string_view summary = {};
    std::string_view usage = {}; // after "huecast WORD "
    // Lines it accepts, each the words after the command word separated by single spaces.
    std::span<const std::string_view> examples = {};
    // A line that runs beside a small RGB image a.exr (CommandOptions::smoke).
    std::string_view smoke = {};
    // Its words as help lists them: the ones in the place of a leading word first.
    std::vector<OptionText> (*options)() = nullptr;
    // Throws bad_arguments for words the command refuses.
    Job (*parse)(std::span<const std::string> words) = nullptr;
};

// The commands that work on a colour configuration, in the order --version lists them.
std::span<const CommandEntry> commandTable();

template <class Request>
using RunFunction = int (*)(const Request&, const OCIO_NAMESPACE::ConstConfigRcPtr&);

// The row of a command whose folder gives its options and its run function; the request's job
// member is set to what the job was given when it runs.
template <class Request, const CommandOptions<Request>& (*options)(), RunFunction<Request> run>
CommandEntry commandEntry() {
    using Config = OCIO_NAMESPACE::ConstConfigRcPtr;
    const CommandOptions<Request>& own = options();
    return {
        .word = own.word,
        .summary = own.summary,
        .usage = own.usage,
        .examples = own.examples,
        .smoke = own.smoke,
        .options =
            [] {
                std::vector<OptionText> texts;
                for (const auto& rows : {options().leadingRows, options().rows})
                    for (const OptionRow<Request>& row : rows)
                        texts.push_back({row.word, row.arity, row.help});
                return texts;
            },
        .parse =
            [](std::span<const std::string> words) {
                Request request = parseOptions(words, options());
                std::string config = request.config;
                return Job{
                    .config = std::move(config),
                    .request = std::move(request),
                    .run =
                        [](const std::any& parsed, const JobContext& context,
                           const Config& loaded) {
                            Request withContext = std::any_cast<const Request&>(parsed);
                            withContext.job = context;
                            return run(withContext, loaded);
                        },
                };
            },
    };
}

} // namespace huecast
