// A spare process: everything a job does not choose is done ahead, then the job is read from
// standard input and run as if its words had been the command line.
#pragma once

#include "color/ViewProcessor.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstddef>
#include <string>
#include <vector>

namespace huecast {

// What a spare readied before its job: the default configuration (null when it did not load; the
// job then loads it itself and reports the failure as a cold run would), and the processor a
// convert job without colour options shows ACEScg through (null when it could not be built).
struct Readied {
    std::string configName;
    OCIO_NAMESPACE::ConstConfigRcPtr config;
    ConstViewProcessorPtr processor;
};

// Loads what every job shares: the libraries' thread pools and OpenImageIO's plugin catalogue, the
// default configuration, the processor of convert's default request and its preview's LUT (kept
// for the first preview of it, color/MeasuredLut), and what config measures of every view.
Readied readyForJob();

// The most bytes a job line may hold before its newline: 4 MiB, twice what a Linux command line
// holds with the default 8 MiB stack, and many times any real job's.
inline constexpr size_t maxJobLineBytes = 4 * 1024 * 1024;

// The job's words from one line of standard input, a JSON array of strings; none when the input
// ends first. Throws bad_arguments for anything else, including an empty array, and for a line
// longer than maxJobLineBytes as soon as it is longer, without waiting for its end.
bool readJobWords(std::vector<std::string>& words);

} // namespace huecast
