// One opened image file: its subimage headers, its layers and the chosen layer.
#pragma once

#include "core/Failures.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace huecast {

struct ImageLayer {
    std::string name;
    std::vector<std::string> channels;
    int32_t red = -1;
    int32_t green = -1;
    int32_t blue = -1;
    int32_t subimage = 0;
    int32_t alpha = -1; // none: the layer is opaque

    bool isRgbComplete() const { return red >= 0 && green >= 0 && blue >= 0; }
};

struct SourceImage {
    OIIO::ImageInput::unique_ptr input;
    std::vector<OIIO::ImageSpec> specs;
    std::vector<ImageLayer> layers;
    size_t selected = 0;
    bool ambiguous = false;
    // The reader takes the file for a movie or an animation: its subimages are frames in time.
    bool movie = false;
    // Where the bytes come from when not from the file at the path; not owned.
    OIIO::Filesystem::IOProxy* proxy = nullptr;

    const ImageLayer& selectedLayer() const { return layers[selected]; }
    const OIIO::ImageSpec& selectedSpec() const {
        return specs[static_cast<size_t>(selectedLayer().subimage)];
    }
};

// With a proxy the bytes are read from it, and the path only names the image (its extension
// picks the reader first); the proxy must outlive the SourceImage.
SourceImage openSourceImage(const std::string& path, const std::string& layerName,
                            OIIO::Filesystem::IOProxy* proxy = nullptr);

// Groups a subimage's channels into layers, appending to layers; exposed for tests.
void addSubimageLayers(const OIIO::ImageSpec& spec, int32_t subimage,
                       std::vector<ImageLayer>& layers);

// Picks the requested layer, or the default by preference; exposed for tests.
void selectLayer(SourceImage& image, const std::string& layerName);

// Why the selected layer cannot be read as flat RGB frames, or null when it can: a movie, a choice
// between several complete layers left open, or a layer that is deep or lacks red, green or blue.
// convert refuses with it and probe reports it, so the two cannot disagree.
const Failure* readRefusal(const SourceImage& image);

// Throws readRefusal's failure, with the readable layers for a choice left open; returns when the
// layer can be read.
void refuseUnreadable(const SourceImage& image);

// The layers that --layer could name for a read: flat, with red, green and blue, in layer order.
std::vector<std::string> readableLayers(const SourceImage& image);

// The type the channel is stored as.
OIIO::TypeDesc storedType(const OIIO::ImageSpec& spec, int channel);

} // namespace huecast
