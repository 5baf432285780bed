// The commands of huecast as peers: each row a command word and how its job is made from the
// words after it. A command's words, defaults and rules live in its own folder.
#pragma once

#include "core/JobContext.h"

#include <OpenColorIO/OpenColorIO.h>

#include <any>
#include <span>
#include <string>
#include <string_view>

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
    std::string_view word;
    // Throws bad_arguments for words the command refuses.
    Job (*parse)(std::span<const std::string> words);
};

// The commands that work on a colour configuration, in the order --version lists them.
std::span<const CommandEntry> commandTable();

} // namespace huecast
