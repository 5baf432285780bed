// Writes under a hidden temporary name in the target directory, then renames, so the
// parent never sees a half-written frame; refuses to replace the input frame itself.
#include "convert/ExrOutput.h"

#include "cli/Error.h"
#include "convert/PendingFile.h"

#include <OpenImageIO/filesystem.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace huecast {

std::string exrFrameName(int32_t frameNumber) {
    return "frame." + std::to_string(frameNumber) + ".exr";
}

void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath) {
    const fs::path directory(outputDir);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        throw Error::outputError();

    const fs::path finalPath = directory / exrFrameName(frameNumber);
    if (!inputPath.empty() && fs::exists(finalPath) && fs::equivalent(finalPath, inputPath))
        throw Error::badArguments("Select an output directory separate from the input.");

    PendingFile temporary(directory / OIIO::Filesystem::unique_path(".frame-%%%%%%%%%%%%%%%%.exr"));
    if (!frame.write(temporary.path().string(), OIIO::TypeDesc::FLOAT, "", nullptr)) {
        (void)frame.geterror();
        throw Error::outputError();
    }
    if (!temporary.moveTo(finalPath))
        throw Error::outputError();
}

} // namespace huecast
