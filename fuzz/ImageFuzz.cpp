// Image bytes from memory through what probe and convert do with one frame file: opening with a
// layer request, the colour-space hint, the probe line and the float frame.
#include "ImageFuzzInput.h"
#include "core/Error.h"
#include "input/ColorHint.h"
#include "input/FloatFrame.h"
#include "input/InputSet.h"
#include "input/SourceImage.h"
#include "probe/ProbeReport.h"

#include <OpenColorIO/OpenColorIO.h>
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <locale>
#include <sstream>
#include <string>

namespace OCIO = OCIO_NAMESPACE;

namespace {

using namespace huecast;

// A tiny file may claim any size; allocating for such a claim tests the allocator, not us.
constexpr int64_t maxFramePixels = int64_t{1} << 20;

void require(bool holds) {
    if (!holds)
        __builtin_trap();
}

const OCIO::ConstConfigRcPtr& config() {
    static const OCIO::ConstConfigRcPtr loaded =
        OCIO::Config::CreateFromFile("ocio://studio-config-latest");
    return loaded;
}

void checkLayers(const SourceImage& image) {
    require(!image.layers.empty() && image.selected < image.layers.size());
    for (const ImageLayer& layer : image.layers) {
        require(layer.subimage >= 0 && static_cast<size_t>(layer.subimage) < image.specs.size());
        const int channels = image.specs[static_cast<size_t>(layer.subimage)].nchannels;
        for (const int32_t index : {layer.red, layer.green, layer.blue})
            require(index >= -1 && index < channels);
    }
}

// One line: the report's own newline at the end and no other control byte.
void checkProbeLine(const std::string& line) {
    require(line.starts_with("{\"width\":") && line.ends_with("}\n"));
    for (size_t i = 0; i + 1 < line.size(); ++i)
        require(static_cast<unsigned char>(line[i]) >= 0x20);
}

void checkFrame(const FloatFrame& frame, const OIIO::ImageSpec& header) {
    const OIIO::ImageSpec& spec = frame.spec();
    require(spec.width == header.full_width && spec.height == header.full_height);
    require(spec.x == 0 && spec.y == 0 && spec.nchannels == 3);
    require(spec.format == OIIO::TypeDesc::FLOAT && framePixels(frame) != nullptr);
}

int64_t pixelCount(int width, int height) {
    return static_cast<int64_t>(width) * static_cast<int64_t>(height);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    // One thread: the fuzzer runs on one core, and a finding replays the same way.
    OIIO::attribute("threads", 1);
    // Only the reader the name implies. When it refuses the bytes, OpenImageIO would try every
    // other reader, and its RLA reader aborts on an assertion about channel types after a few
    // thousand fuzzed inputs; in the tool the fatal-signal handler covers that.
    OIIO::attribute("try_all_readers", 0);
    (void)config();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < fuzz::imageHeaderBytes)
        return 0;
    const std::string name = fuzz::imageNames[data[0] % fuzz::imageNames.size()];
    const std::string layer = fuzz::layerRequests[data[1] % fuzz::layerRequests.size()];
    OIIO::Filesystem::IOMemReader proxy(data + fuzz::imageHeaderBytes,
                                        size - fuzz::imageHeaderBytes);
    try {
        SourceImage image = openSourceImage(name, layer, &proxy);
        checkLayers(image);
        const ColorHint hint = computeColorHint(image, name, config());
        require(hint.colorSpace.empty() == hint.hintSource.empty());

        std::ostringstream line;
        line.imbue(std::locale::classic());
        writeProbeReport(line, image, InputSet{InputFrame{0, name}}, hint);
        checkProbeLine(line.str());

        const OIIO::ImageSpec& header = image.selectedSpec();
        if (pixelCount(header.width, header.height) > maxFramePixels ||
            pixelCount(header.full_width, header.full_height) > maxFramePixels)
            return 0;
        const FloatFrame frame = readFloatFrame(image);
        checkFrame(frame, header);
    } catch (const Error&) {
        // The tool's own refusals.
    } catch (const std::exception&) {
        // Library exceptions (OpenEXR's header read, OpenColorIO) end a run as input_error.
    }
    (void)OIIO::geterror();
    return 0;
}
