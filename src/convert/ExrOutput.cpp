// Writes into an unnamed file in the target directory (or, where the file system refuses
// those, under a hidden temporary name) and gives it its final name in one step once complete,
// so the parent never sees a half-written frame; refuses to replace the input frame itself.
#include "convert/ExrOutput.h"

#include "core/Error.h"

#include <OpenImageIO/filesystem.h>

#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {

namespace {

// Writes the frame into the open unnamed file by its /proc name: the same writer and the same
// bytes as a write to a path, at the same speed (writing through a stream proxy instead costs the
// writer its parallel compression). The format is named, since the path has no extension.
bool writeToDescriptor(const FloatFrame& frame, int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const bool written = frame.write(path, OIIO::TypeDesc::FLOAT, "openexr", nullptr);
    (void)frame.geterror();
    return written;
}

} // namespace

std::string exrFrameName(int32_t frameNumber) {
    return "frame." + std::to_string(frameNumber) + ".exr";
}

void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath) {
    writeExrFrame(frame, outputDir, frameNumber, inputPath,
                  PendingFile::Naming::UnnamedWherePossible);
}

void writeExrFrame(const FloatFrame& frame, const std::string& outputDir, int32_t frameNumber,
                   const std::string& inputPath, PendingFile::Naming naming, const ExrTags& tags) {
    if (!tags.empty()) {
        // The same pixels under a header with the tags: wrapped, not copied.
        OIIO::ImageSpec spec = frame.spec();
        for (const OIIO::ParamValue& tag : tags)
            spec.attribute(tag.name(), tag.type(), tag.data());
        const OIIO::ImageBuf tagged(
            spec, OIIO::cspan<float>(framePixels(frame), spec.image_pixels() * 3));
        writeExrFrame(tagged, outputDir, frameNumber, inputPath, naming);
        return;
    }
    const fs::path directory(outputDir);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        throw Error(failures::cannotWriteOutput);

    const fs::path finalPath = directory / exrFrameName(frameNumber);
    if (!inputPath.empty() && fs::exists(finalPath) && fs::equivalent(finalPath, inputPath))
        throw Error(failures::outputOverInput);

    PendingFile temporary(directory / OIIO::Filesystem::unique_path(".frame-%%%%%%%%%%%%%%%%.exr"),
                          naming);
    if (temporary.unnamed()) {
        if (!writeToDescriptor(frame, temporary.descriptor()))
            throw Error(failures::cannotWriteOutput);
    } else if (!frame.write(temporary.path().string(), OIIO::TypeDesc::FLOAT, "", nullptr)) {
        (void)frame.geterror();
        throw Error(failures::cannotWriteOutput);
    }
    if (!temporary.moveTo(finalPath))
        throw Error(failures::cannotWriteOutput);
}

} // namespace huecast
