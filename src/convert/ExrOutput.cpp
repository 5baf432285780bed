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

// Writes the frame into the open unnamed file through OpenImageIO's stdio proxy: the same
// writer, the same bytes as ImageBuf::write to a path, which uses that proxy on its own file.
// name only chooses the format (by its extension); nothing is created under it.
bool writeToDescriptor(const FloatFrame& frame, int descriptor, const std::string& name) {
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    std::FILE* file = fdopen(copy, "wb");
    if (!file) {
        close(copy);
        return false;
    }
    bool written = false;
    {
        OIIO::Filesystem::IOFile proxy(file, OIIO::Filesystem::IOProxy::Write);
        // A read-only view of the frame's pixels: the proxy is set on it, not on the frame.
        const auto* bytes = static_cast<const std::byte*>(frame.localpixels());
        OIIO::ImageBuf view(frame.spec(),
                            OIIO::cspan<std::byte>(bytes, frame.spec().image_bytes()));
        view.set_write_ioproxy(&proxy);
        written = view.write(name, OIIO::TypeDesc::FLOAT, "", nullptr);
        (void)view.geterror();
    }
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    return std::fclose(file) == 0 && written;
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
                   const std::string& inputPath, PendingFile::Naming naming) {
    const fs::path directory(outputDir);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        throw Error::outputError();

    const fs::path finalPath = directory / exrFrameName(frameNumber);
    if (!inputPath.empty() && fs::exists(finalPath) && fs::equivalent(finalPath, inputPath))
        throw Error::badArguments("Select an output directory separate from the input.");

    PendingFile temporary(directory / OIIO::Filesystem::unique_path(".frame-%%%%%%%%%%%%%%%%.exr"),
                          naming);
    if (temporary.unnamed()) {
        if (!writeToDescriptor(frame, temporary.descriptor(), temporary.path().string()))
            throw Error::outputError();
    } else if (!frame.write(temporary.path().string(), OIIO::TypeDesc::FLOAT, "", nullptr)) {
        (void)frame.geterror();
        throw Error::outputError();
    }
    if (!temporary.moveTo(finalPath))
        throw Error::outputError();
}

} // namespace huecast
