// Float OpenEXR files in an output directory, each put in place in one step when complete.
#pragma once

#include "input/FloatFrame.h"
#include "process/DirectoryLock.h"
#include "process/PendingFile.h"

#include <OpenImageIO/paramlist.h>

#include <cstdint>
#include <optional>
#include <string>

namespace huecast {

// What an OpenEXR frame says of itself in its header besides what the image library writes;
// empty for the header every caller has always had.
using ExrTags = OIIO::ParamValueList;

std::string exrFrameName(int32_t frameNumber);

// A run's hold on the frames it writes into its output directory, from before its first frame is
// read to its end: the directory is created when missing and the run's frame numbers (first to
// last) are locked there against every other run, so that two runs never mix their files while
// chunks of disjoint ranges still share a directory. Throws outputDirectoryInUse when another
// run holds one of them. A directory that cannot be created or opened is left for the first
// frame's write to report, as before the hold existed; a file system without such locks leaves
// the run unguarded. A directory the run created and left empty (it failed before its first
// frame) is removed again.
class ExrDirectoryClaim {
public:
    ExrDirectoryClaim(const std::string& outputDir, int64_t first, int64_t last);
    ~ExrDirectoryClaim();
    ExrDirectoryClaim(const ExrDirectoryClaim&) = delete;
    ExrDirectoryClaim& operator=(const ExrDirectoryClaim&) = delete;

private:
    std::string directory_;
    bool created_ = false;
    std::optional<DirectoryLock> lock_;
};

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
