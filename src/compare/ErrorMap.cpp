/*
 * Colours a frame's error map and saves it as an 8-bit PNG, creating the directory first. The
 * picture gets its final name only after a complete write, and each failure is thrown through one
 * helper as the same error.
 */
#include "compare/ErrorMap.h"

#include "core/Error.h"
#include "process/PendingFile.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebufalgo.h>

#include <filesystem>

namespace huecast {

namespace fs = std::filesystem;

void writeErrorMap(const OIIO::ImageBuf& errorMap, const std::string& directory,
                   int64_t frameNumber) {
    const auto refuse = [&](std::string library) {
        return Error(failures::cannotWriteOutput)
            .withOption("--out-map", directory)
            .withOutput("directory")
            .withLibrary(std::move(library));
    };
    // A directory that already exists leaves the error clear.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        throw refuse(error.message());
    const OIIO::ImageBuf colours = OIIO::ImageBufAlgo::color_map(errorMap, 0, "magma");
    if (colours.has_error())
        throw refuse(colours.geterror());
    // The temporary sits in the target directory, so the rename stays within one file system.
    PendingFile temporary(fs::path(directory) /
                          OIIO::Filesystem::unique_path(".flip-%%%%%%%%%%%%%%%%.png"));
    if (!colours.write(temporary.path().string(), OIIO::TypeDesc::UINT8, "png"))
        throw refuse(colours.geterror());
    // Frame 12 becomes flip.12.png, without padding.
    if (!temporary.moveTo(fs::path(directory) / ("flip." + std::to_string(frameNumber) + ".png")))
        throw refuse({});
}

} // namespace huecast
