// Opens an image through OpenImageIO and groups its channels into layers.
#include "input/SourceImage.h"

#include "core/Error.h"

#include <OpenImageIO/strutil.h>

#include <algorithm>

namespace huecast {

namespace {

// Subimage "left" with prefix "diffuse" gives "left.diffuse"; either one alone gives its own name,
// and neither gives "RGBA".
std::string layerNameFor(const std::string& subimageName, const std::string& prefix) {
    std::string name;
    if (!prefix.empty())
        name = subimageName.empty() ? prefix : subimageName + "." + prefix;
    else
        name = subimageName;
    return name.empty() ? "RGBA" : name;
}

// Index of the first RGB-complete layer that passes the test, or npos.
template <class Test> size_t findComplete(const std::vector<ImageLayer>& layers, Test test) {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].isRgbComplete() && test(layers[i]))
            return i;
    return std::string::npos;
}

// The reader's own word, except that the GIF reader gives it to every GIF: one of a single frame
// stays a still image.
bool marksMovie(SourceImage& image) {
    if (image.specs.front().get_int_attribute("oiio:Movie", 0) == 0)
        return false;
    // For a GIF, reaching a second subimage is the proof of an animation; other formats are taken
    // at their word.
    if (std::string_view(image.input->format_name()) != "gif" || image.input->seek_subimage(1, 0))
        return true;
    (void)image.input->geterror(); // there is no second frame: not a failure
    return false;
}

} // namespace

void addSubimageLayers(const OIIO::ImageSpec& spec, int32_t subimage,
                       std::vector<ImageLayer>& layers) {
    const std::string subimageName = spec.get_string_attribute("oiio:subimagename", "");
    // The name search below starts here, so equal layer names in two subimages stay two layers.
    // Channel indexes count within one subimage and could not be mixed.
    const size_t first = layers.size();
    for (int j = 0; j < spec.nchannels; ++j) {
        const std::string& channel = spec.channel_name(j);
        // The last dot splits the name: "diffuse.left.R" has prefix "diffuse.left" and letter "R",
        // while a plain "R" has no prefix.
        const size_t dot = channel.rfind('.');
        const std::string prefix = dot == std::string::npos ? "" : channel.substr(0, dot);
        const std::string letter = dot == std::string::npos ? channel : channel.substr(dot + 1);
        const std::string name = layerNameFor(subimageName, prefix);

        auto layer = std::find_if(layers.begin() + static_cast<std::ptrdiff_t>(first), layers.end(),
                                  [&](const ImageLayer& l) { return l.name == name; });
        if (layer == layers.end()) {
            layers.push_back(ImageLayer{name, {}, -1, -1, -1, subimage, -1});
            layer = layers.end() - 1;
        }
        layer->channels.push_back(channel);
        // Only these exact capital letters set an index. Other channels, such as "Z", are still
        // listed in the layer but leave it without a colour.
        if (letter == "R")
            layer->red = j;
        else if (letter == "G")
            layer->green = j;
        else if (letter == "B")
            layer->blue = j;
        else if (letter == "A")
            layer->alpha = j;
    }
    // A layer of one luminance channel is read as grey, whatever else its subimage holds.
    for (auto layer = layers.begin() + static_cast<std::ptrdiff_t>(first); layer != layers.end();
         ++layer) {
        // Counted only after the loop, when the layer's channels are all known: a "Y" that shares
        // its layer with an "A" is not treated as grey.
        if (layer->channels.size() != 1)
            continue;
        const std::string& channel = layer->channels.front();
        const size_t dot = channel.rfind('.');
        if ((dot == std::string::npos ? channel : channel.substr(dot + 1)) == "Y")
            layer->red = layer->green = layer->blue = spec.channelindex(channel);
    }
}

// With no name given, the choice is a complete layer called rgba, then one called beauty, then the
// first complete one. When none is complete, selected keeps its value and readRefusal turns the
// layer down later.
void selectLayer(SourceImage& image, const std::string& layerName) {
    const auto& layers = image.layers;
    if (!layerName.empty()) {
        // When subimages repeat a layer name, the first in file order is taken.
        const auto found = std::find_if(layers.begin(), layers.end(),
                                        [&](const ImageLayer& l) { return l.name == layerName; });
        // Listing the readable layers looks up their headers, so image.specs must be filled before
        // this runs.
        if (found == layers.end())
            throw Error(failures::missingLayer)
                .withOption("--layer", layerName)
                .withLayers(readableLayers(image));
        image.selected = static_cast<size_t>(found - layers.begin());
        return;
    }
    // The outer loop is over the names, so an rgba layer wins even when a beauty layer comes
    // earlier in the file. The whole name must match, ignoring case: "left.rgba" does not count.
    for (const char* preferred : {"rgba", "beauty"}) {
        const size_t i = findComplete(
            layers, [&](const ImageLayer& l) { return OIIO::Strutil::iequals(l.name, preferred); });
        if (i != std::string::npos) {
            image.selected = i;
            return;
        }
    }
    const size_t i = findComplete(layers, [](const ImageLayer&) { return true; });
    if (i != std::string::npos) {
        image.selected = i;
        // With "diffuse" and "specular" both complete, the first is selected and the choice is
        // marked open. Nothing is thrown here, so a caller can still inspect the file;
        // refuseUnreadable is what stops a read.
        image.ambiguous = std::count_if(layers.begin(), layers.end(),
                                        [](const ImageLayer& l) { return l.isRgbComplete(); }) >= 2;
    }
}

namespace {

bool isFlat(const OIIO::ImageSpec& header) { return !header.deep && header.depth == 1; }

bool isReadable(const SourceImage& image, const ImageLayer& layer) {
    return layer.isRgbComplete() && isFlat(image.specs[static_cast<size_t>(layer.subimage)]);
}

} // namespace

void refuseUnreadable(const SourceImage& image) {
    if (const Failure* refusal = readRefusal(image)) {
        Error error(*refusal);
        // Compares addresses, not contents: readRefusal returns pointers to the shared failure
        // objects, so it must keep doing so for the layer list to be added.
        if (refusal == &failures::notAnRgbLayer)
            error.withLayers(readableLayers(image));
        throw error;
    }
}

// The order decides which reason is given when several apply: a movie first, then an open choice,
// then the layer's own shape. The selected layer is indexed without a check, so layers must not be
// empty.
const Failure* readRefusal(const SourceImage& image) {
    if (image.movie)
        return &failures::movieInput;
    // Complete layers compete only when one of them can be read: deep ones are refused for depth.
    if (image.ambiguous && !readableLayers(image).empty())
        return &failures::notAnRgbLayer;
    if (!isReadable(image, image.selectedLayer()))
        return &failures::notFlatRgb;
    return nullptr;
}

std::vector<std::string> readableLayers(const SourceImage& image) {
    std::vector<std::string> names;
    for (const ImageLayer& layer : image.layers)
        if (isReadable(image, layer))
            names.push_back(layer.name);
    return names;
}

OIIO::TypeDesc storedType(const OIIO::ImageSpec& spec, int channel) {
    const auto index = static_cast<size_t>(channel);
    // The per-channel list is empty when all channels share one type, and the index test then
    // falls through to the common format.
    return index < spec.channelformats.size() ? spec.channelformats[index] : spec.format;
}

SourceImage openSourceImage(const std::string& path, const std::string& layerName,
                            OIIO::Filesystem::IOProxy* proxy) {
    SourceImage image;
    image.input =
        proxy ? OIIO::ImageInput::open(path, nullptr, proxy) : OIIO::ImageInput::open(path);
    image.proxy = proxy;
    if (!image.input) // the reader's own text goes to the detail alone
        throw Error(failures::cannotOpenImage).withPath(path).withLibrary(OIIO::geterror());
    const bool isExr = std::string_view(image.input->format_name()) == "openexr";
    for (int i = 0;; ++i) {
        // Further subimages are visited only for OpenEXR; other formats contribute their first
        // header alone. Index 0 needs no seek because the file opens on it, and the first seek
        // that fails ends the walk.
        if (i > 0 && (!isExr || !image.input->seek_subimage(i, 0)))
            break;
        image.specs.push_back(image.input->spec());
        addSubimageLayers(image.specs.back(), i, image.layers);
    }
    // Guards what follows: selectedLayer indexes layers directly, so an image without a single
    // layer must not leave this function.
    if (image.layers.empty())
        throw Error(failures::noChannels).withPath(path);
    // Runs after the header walk because its GIF test may move the reader to another subimage.
    image.movie = marksMovie(image);
    selectLayer(image, layerName);
    return image;
}

} // namespace huecast
