/*
 * Opens one file, settles which colour space its values are in and reads its pixels through the
 * reader the caller passes. The movie check and the source space come before the pixel read, so a
 * file that fails either costs no pixel work.
 */
#include "input/LayerFrame.h"

#include "core/Error.h"
#include "input/ColorHint.h"
#include "input/SourceImage.h"

namespace huecast {

namespace {

LayerFrame readUnnamed(const std::string& path, const FrameChoice& choice,
                       const OCIO_NAMESPACE::ConstConfigRcPtr& config, PixelReader read) {
    SourceImage image = openSourceImage(path, choice.layer);
    if (image.movie)
        throw Error(failures::movieInput);
    std::string sourceSpace = choice.srcColorSpace;
    if (sourceSpace.empty())
        sourceSpace = computeColorHint(image, path, config).colorSpace;
    if (sourceSpace.empty())
        throw Error(failures::unknownSource);
    return {read(image), std::move(sourceSpace)};
}

} // namespace

LayerFrame readLayerFrame(const std::string& path, std::optional<int64_t> frameNumber,
                          const FrameChoice& choice, const OCIO_NAMESPACE::ConstConfigRcPtr& config,
                          PixelReader read) {
    try {
        return readUnnamed(path, choice, config, read);
    } catch (Error& error) {
        // Only blanks are filled: a path or frame number set where the failure arose is kept.
        if (error.detail.path.empty())
            error.detail.path = path;
        if (!error.detail.frame && frameNumber)
            error.detail.frame = *frameNumber;
        // Rethrows the same object, caught by reference, so the added details travel with it.
        throw;
    }
}

} // namespace huecast
