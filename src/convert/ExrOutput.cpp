// Writes under a hidden temporary name in the target directory, then renames, so the
// parent never sees a half-written frame; refuses to replace the input frame itself.
#include "convert/ExrOutput.h"

#include "cli/Error.h"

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

    const fs::path temporary =
        directory / OIIO::Filesystem::unique_path(".frame-%%%%%%%%%%%%%%%%.exr");
    if (!frame.write(temporary.string(), OIIO::TypeDesc::FLOAT, "", nullptr)) {
        (void)frame.geterror();
        fs::remove(temporary, error);
        throw Error::outputError();
    }
    fs::rename(temporary, finalPath, error);
    if (error) {
        fs::remove(temporary, error);
        throw Error::outputError();
    }
}

} // namespace huecast
