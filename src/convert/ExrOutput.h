// Float OpenEXR files in an output directory, each put in place in one step when complete.
#pragma once

#include "input/FloatFrame.h"
#include "process/PendingFile.h"

#include <OpenImageIO/paramlist.h>

#include <cstdint>
#include <string>

namespace huecast {

// What an OpenEXR frame says of itself in its header besides what the image library writes;
// empty for the header every caller has always had.
using ExrTags = OIIO::ParamValueList;

std::string exrFrameName(int32_t frameNumber);

// inputPath is the file the frame came from, empty for standard-input frames. The file is
// written unnamed where the platform allows it, so that not even SIGKILL leaves part of it.
void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath);

// The same with the kind of temporary file chosen (the named one is the fallback where unnamed
// files are refused); for tests of both.
void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath, PendingFile::Naming naming,
                   const ExrTags& tags = {});

} // namespace huecast
