// One opened image file: its subimage headers, its layers and the chosen layer.
#pragma once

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

    const ImageLayer& selectedLayer() const { return layers[selected]; }
    const OIIO::ImageSpec& selectedSpec() const {
        return specs[static_cast<size_t>(selectedLayer().subimage)];
    }
};

SourceImage openSourceImage(const std::string& path, const std::string& layerName);

// Groups a subimage's channels into layers, appending to layers; exposed for tests.
void addSubimageLayers(const OIIO::ImageSpec& spec, int32_t subimage,
                       std::vector<ImageLayer>& layers);

// Picks the requested layer, or the default by preference; exposed for tests.
void selectLayer(SourceImage& image, const std::string& layerName);

} // namespace huecast
