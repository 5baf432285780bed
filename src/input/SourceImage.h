// One opened image file: its subimage headers, its layers and the chosen layer.
#pragma once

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

    bool isRgbComplete() const { return red >= 0 && green >= 0 && blue >= 0; }
};

struct SourceImage {
    OIIO::ImageInput::unique_ptr input;
    std::vector<OIIO::ImageSpec> specs;
    std::vector<ImageLayer> layers;
    size_t selected = 0;
    bool ambiguous = false;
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

} // namespace huecast
