// Writes into an unnamed file in the target directory (or, where the file system refuses
// those, under a hidden temporary name) and gives it its final name in one step once complete,
// so the parent never sees a half-written frame; refuses to replace the input frame itself.
#include "convert/ExrOutput.h"

#include "core/Error.h"

#include <OpenImageIO/filesystem.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace huecast {

namespace {

// Writes the frame into the open unnamed file by its /proc name: the same writer and the same
// bytes as a write to a path, at the same speed (writing through a stream proxy instead costs the
// writer its parallel compression). The format is named, since the path has no extension. The
// writer's own text, when it fails, goes to error.
bool writeToDescriptor(const FloatFrame& frame, int descriptor, std::string& error) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const bool written = frame.write(path, OIIO::TypeDesc::FLOAT, "openexr", nullptr);
    error = frame.geterror();
    return written;
}

// The failure of the output directory, named as the command line named it.
Error directoryFailure(const Failure& failure, const std::string& outputDir,
                       const std::string& path, const std::string& library = {}) {
    Error error(failure);
    error.withOption("--out-float", outputDir).withOutput("directory").withPath(path);
    if (!library.empty())
        error.withLibrary(library);
    return error;
}

} // namespace

std::string exrFrameName(int32_t frameNumber) {
    return "frame." + std::to_string(frameNumber) + ".exr";
}

ExrDirectoryClaim::ExrDirectoryClaim(const std::string& outputDir, int64_t first, int64_t last)
    : directory_(outputDir) {
    std::error_code error;
    const bool existed = fs::is_directory(directory_, error);
    if (!existed) {
        created_ = fs::create_directories(directory_, error) && !error;
        if (!created_)
            return; // the first frame's write reports it, with its reason
    }
    lock_.emplace(directory_, first, last);
    if (lock_->heldElsewhere()) {
        lock_.reset();
        if (created_) // another run made it at the same time: it stays theirs
            created_ = false;
        throw directoryFailure(failures::outputDirectoryInUse, outputDir, outputDir);
    }
}

ExrDirectoryClaim::~ExrDirectoryClaim() {
    lock_.reset();
    if (created_) {
        // Only an empty directory goes: once a frame is in it, it stays.
        std::error_code ignored;
        fs::remove(directory_, ignored);
    }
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
        throw directoryFailure(failures::cannotWriteOutput, outputDir, outputDir, error.message());

    const fs::path finalPath = directory / exrFrameName(frameNumber);
    if (!inputPath.empty() && fs::exists(finalPath) && fs::equivalent(finalPath, inputPath))
        throw Error(failures::outputOverInput)
            .withOption("--out-float", outputDir)
            .withPath(inputPath);

    PendingFile temporary(directory / OIIO::Filesystem::unique_path(".frame-%%%%%%%%%%%%%%%%.exr"),
                          naming);
    std::string writerError;
    if (temporary.unnamed()) {
        if (!writeToDescriptor(frame, temporary.descriptor(), writerError))
            throw directoryFailure(failures::cannotWriteOutput, outputDir, finalPath.string(),
                                   writerError);
    } else if (!frame.write(temporary.path().string(), OIIO::TypeDesc::FLOAT, "", nullptr)) {
        writerError = frame.geterror();
        throw directoryFailure(failures::cannotWriteOutput, outputDir, finalPath.string(),
                               writerError);
    }
    if (!temporary.moveTo(finalPath))
        throw directoryFailure(failures::cannotWriteOutput, outputDir, finalPath.string(),
                               std::strerror(errno));
}

} // namespace huecast
