// Writes the starting inputs of every fuzz target into OUTDIR/<target>/: small images written
// through OpenImageIO in each format the tool reads (whole and cut short), each command's example
// lines and lines at the edges of the rules, sequence patterns with frame names, and short float
// streams.
#include "ImageFuzzInput.h"
#include "cli/Commands.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Ends the whole program with status 1, so callers need no error path of their own; [[noreturn]]
// is what lets layerIndex end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make-seeds: %s\n", what.c_str());
    std::exit(1);
}

// Replaces a file of the same name. A directory that does not exist leaves the stream unopened, so
// the write fails and the check below ends the run.
void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file.good())
        fail("cannot write " + path.string());
}

Bytes readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Binary mode and stream-buffer iterators keep NUL bytes and whitespace, which formatted
    // reading would alter or skip. A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

OIIO::ImageSpec header(int width, int height, OIIO::TypeDesc type,
                       const std::vector<std::string>& channels) {
    OIIO::ImageSpec spec(width, height, static_cast<int>(channels.size()), type);
    spec.channelnames = channels;
    // The spec's constructor gives default channel names and marks channel 3 as alpha when there
    // are four or more. Without this reset, the six-channel exr-layers seed would have specular.R,
    // its channel 3, marked as alpha. The loop then finds alpha by name.
    spec.alpha_channel = -1;
    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c] == "A" || channels[c].ends_with(".A"))
            spec.alpha_channel = static_cast<int>(c);
    return spec;
}

std::vector<float> pixelsFor(const OIIO::ImageSpec& spec) {
    // One float per channel of each pixel in the data window, which is what write_image reads; a
    // display window of another size plays no part.
    std::vector<float> pixels(spec.image_pixels() * static_cast<size_t>(spec.nchannels));
    // A ramp of 0, 1/16 up to 1, repeated every 17 values. As 17 shares no factor with the channel
    // counts used here, a channel's value changes from one pixel to the next: with three channels,
    // red takes values 0, 3, 6 and so on of the ramp.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<float>(i % 17) / 16.0f;
    return pixels;
}

// The bytes of one image file (several specs: one subimage each), written through a file in
// the working directory because not every writer takes a memory proxy. A bare name, because
// some writers (DPX) record the path in the header.
Bytes imageBytes(const std::string& path, const std::vector<OIIO::ImageSpec>& specs) {
    // The writer is chosen by the extension of the name, so the entry of imageNames a seed points
    // at also decides its file format.
    auto out = OIIO::ImageOutput::create(path);
    if (!out)
        fail("no writer for " + path + ": " + OIIO::geterror());
    const int count = static_cast<int>(specs.size());
    // A file of several subimages declares all its specs before any pixels, because a multi-part
    // OpenEXR file holds every part's header ahead of the pixel data. This call also opens the
    // first subimage, so the loop below appends from the second on.
    if (!(count == 1 ? out->open(path, specs[0]) : out->open(path, count, specs.data())))
        fail(path + ": " + out->geterror());
    for (int s = 0; s < count; ++s) {
        const OIIO::ImageSpec& spec = specs[static_cast<size_t>(s)];
        if (s > 0 && !out->open(path, spec, OIIO::ImageOutput::AppendSubimage))
            fail(path + ": " + out->geterror());
        // The buffer holds floats whatever the spec's type; the writer converts, so 1.0 is stored
        // as 255 in an 8-bit image.
        if (!out->write_image(OIIO::TypeDesc::FLOAT, pixelsFor(spec).data()))
            fail(path + ": " + out->geterror());
    }
    // The file must be closed before it is read back, since a writer may hold back data or finish
    // its tables only on closing.
    if (!out->close())
        fail(path + ": " + out->geterror());
    Bytes bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// Builds the layout LLVMFuzzerTestOneInput in ImageFuzz.cpp takes apart: name index, layer index,
// then the file. Both indices lie inside their arrays, so the target's modulo leaves them
// unchanged. The braces make a two-character string even of two zeros; the fx request on an EXR
// file gives bytes 0 and 4.
Bytes imageInput(size_t format, size_t layer, const Bytes& file) {
    return Bytes{static_cast<char>(format), static_cast<char>(layer)} + file;
}

// Turns a request into the index stored in the second input byte. A layer missing from
// layerRequests stops the run, so a new name in a seed has to be added there too.
size_t layerIndex(const std::string& name) {
    for (size_t i = 0; i < huecast::fuzz::layerRequests.size(); ++i)
        if (name == huecast::fuzz::layerRequests[i])
            return i;
    fail("no layer request " + name);
}

// One image and the requests to try on it. Each request yields two files, the whole image and a
// cut one, so name must be unique in the list or a later seed overwrites an earlier one.
struct ImageSeed {
    std::string name;
    size_t format; // index into imageNames
    std::vector<OIIO::ImageSpec> specs;
    std::vector<std::string> layers; // requests to pair it with; "" is the default choice
};

std::vector<ImageSeed> imageSeeds() {
    const auto half = OIIO::TypeDesc::HALF;
    const auto flt = OIIO::TypeDesc::FLOAT;
    const auto u8 = OIIO::TypeDesc::UINT8;
    const auto u16 = OIIO::TypeDesc::UINT16;
    const std::vector<std::string> rgb{"R", "G", "B"};
    const std::vector<std::string> rgba{"R", "G", "B", "A"};
    // Takes the spec by value and returns the changed copy, so calls can be nested inside a seed's
    // initializer, as compressed and part do.
    auto with = [](OIIO::ImageSpec spec, const char* key, const std::string& value) {
        spec.attribute(key, value);
        return spec;
    };
    auto compressed = [&](OIIO::ImageSpec spec, const char* compression) {
        return with(std::move(spec), "compression", compression);
    };
    auto part = [&](OIIO::ImageSpec spec, const char* partName) {
        return with(std::move(spec), "oiio:subimagename", partName);
    };

    std::vector<ImageSeed> seeds;
    // OpenEXR: every compression, windows, channel orders, layers, parts, tiles, colour metadata.
    for (const char* compression :
         {"none", "rle", "zips", "zip", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab", "htj2k"})
        seeds.push_back({std::string("exr-") + compression,
                         0,
                         {compressed(header(16, 8, half, rgba), compression)},
                         {""}});
    {
        // A data window smaller than the display window: 4x2 pixels at (2, 1) inside 8x4. The
        // target's checkFrame expects the float frame at the display size, 8x4.
        OIIO::ImageSpec window = header(8, 4, flt, rgb);
        window.x = 2, window.y = 1, window.width = 4, window.height = 2;
        window.full_width = 8, window.full_height = 4;
        seeds.push_back({"exr-data-window", 0, {window}, {""}});
        OIIO::ImageSpec overscan = header(12, 8, half, rgb);
        // The opposite case: the 12x8 data window starts at (-2, -2) and so spans x -2 to 9 and y
        // -2 to 5, two pixels beyond the 8x4 display window on each side.
        overscan.x = -2, overscan.y = -2, overscan.full_width = 8, overscan.full_height = 4;
        seeds.push_back({"exr-overscan", 0, {overscan}, {""}});
    }
    seeds.push_back({"exr-bgr", 0, {header(4, 4, half, {"B", "G", "R"})}, {""}});
    seeds.push_back({"exr-y", 0, {header(4, 4, half, {"Y"})}, {"", "Y"}});
    seeds.push_back({"exr-layers",
                     0,
                     {header(4, 4, half,
                             {"diffuse.R", "diffuse.G", "diffuse.B", "specular.R", "specular.G",
                              "specular.B"})},
                     {"", "diffuse"}});
    seeds.push_back({"exr-beauty",
                     0,
                     {header(4, 4, half, {"beauty.R", "beauty.G", "beauty.B", "spec.R", "spec.G"})},
                     {"", "beauty"}});
    // Two parts of different pixel types, which takes imageBytes through its several-specs path.
    // The part name main and the channel prefix light together spell the request main.light.
    seeds.push_back({"exr-multipart",
                     0,
                     {part(header(4, 4, half, {"light.R", "light.G", "light.B"}), "main"),
                      part(header(4, 4, flt, rgba), "fx")},
                     {"", "main.light", "fx", "RGBA"}});
    {
        OIIO::ImageSpec tiled = compressed(header(16, 16, half, rgb), "zip");
        tiled.tile_width = 8, tiled.tile_height = 8;
        seeds.push_back({"exr-tiled", 0, {tiled}, {""}});
    }
    seeds.push_back({"exr-interop-id",
                     0,
                     {with(header(4, 2, half, rgb), "colorInteropID", "lin_ap1_scene")},
                     {""}});
    seeds.push_back({"exr-oiio-colorspace",
                     0,
                     {with(header(4, 2, half, rgb), "oiio:ColorSpace", "ACEScg")},
                     {""}});
    {
        OIIO::ImageSpec chroma = header(4, 2, half, rgb);
        const float rec709[] = {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.3290f};
        // Eight floats as x, y pairs for red, green, blue and white. The attribute is passed as a
        // bare pointer, so the length in the type must match the array.
        chroma.attribute("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8), rec709);
        seeds.push_back({"exr-chromaticities", 0, {chroma}, {""}});
    }
    // TIFF: integer and float, tiles, colour metadata, a second directory.
    seeds.push_back({"tif-u8-lzw", 1, {compressed(header(8, 4, u8, rgb), "lzw")}, {""}});
    seeds.push_back({"tif-u16-zip", 1, {compressed(header(8, 4, u16, rgba), "zip")}, {""}});
    seeds.push_back({"tif-float", 1, {header(8, 4, flt, rgb)}, {""}});
    seeds.push_back({"tif-srgb",
                     1,
                     {with(header(8, 4, u8, rgb), "oiio:ColorSpace", "srgb_rec709_display")},
                     {""}});
    seeds.push_back({"tif-gray", 1, {compressed(header(8, 4, u8, {"Y"}), "packbits")}, {""}});
    {
        OIIO::ImageSpec tiled = header(32, 32, u8, rgb);
        // TIFF requires tile sides to be multiples of 16, so the 8x8 tiles of the EXR seed would
        // not do here; 32x32 pixels make four tiles.
        tiled.tile_width = 16, tiled.tile_height = 16;
        seeds.push_back({"tif-tiled", 1, {tiled}, {""}});
    }
    seeds.push_back(
        {"tif-two-directories", 1, {header(4, 4, u8, rgb), header(2, 2, u16, rgb)}, {""}});
    // PNG, JPEG, DPX and Radiance HDR.
    seeds.push_back({"png-u8", 2, {header(8, 4, u8, rgb)}, {""}});
    seeds.push_back({"png-u16-rgba", 2, {header(8, 4, u16, rgba)}, {""}});
    seeds.push_back({"png-gray", 2, {header(8, 4, u8, {"Y"})}, {""}});
    seeds.push_back({"jpg-rgb", 3, {header(16, 16, u8, rgb)}, {""}});
    seeds.push_back({"jpg-gray", 3, {header(16, 16, u8, {"Y"})}, {""}});
    {
        OIIO::ImageSpec tenBit = header(8, 4, u16, rgb);
        // There is no 10-bit pixel type, so the spec stays 16-bit and this attribute asks the
        // writer for 10 bits per sample.
        tenBit.attribute("oiio:BitsPerSample", 10);
        seeds.push_back({"dpx-10bit", 4, {tenBit}, {""}});
    }
    seeds.push_back({"dpx-16bit", 4, {header(8, 4, u16, rgb)}, {""}});
    seeds.push_back({"hdr-rgb", 5, {header(8, 4, flt, rgb)}, {""}});
    return seeds;
}

void makeImageSeeds(const fs::path& dir) {
    // Kept so that the working directory can be restored; until then imageBytes' scratch file and
    // the bare seed names below both land in dir.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    for (const ImageSeed& seed : imageSeeds()) {
        // Encoded once for all of the seed's requests, as only the two leading bytes differ
        // between them.
        const Bytes file = imageBytes(huecast::fuzz::imageNames[seed.format], seed.specs);
        for (const std::string& layer : seed.layers) {
            const std::string name = seed.name + (layer.empty() ? "" : "-" + layer);
            const size_t request = layerIndex(layer);
            writeFile(name, imageInput(seed.format, request, file));
            // Cut short after the header, where readers meet missing pixel data.
            writeFile(name + "-cut",
                      imageInput(seed.format, request, file.substr(0, file.size() * 3 / 4)));
        }
    }
    // OUTDIR may be a relative path, and the seed makers that run after this one would resolve it
    // against the wrong directory without this.
    fs::current_path(previous);
}

Bytes joined(const std::vector<std::string>& words) {
    Bytes bytes;
    // A NUL goes between words but not after the last, so help and probe make 10 bytes. Bytes(1,
    // '\0') is needed because the literal "\0" would convert to an empty string. The command-line
    // target puts the program name in front itself, so words leave it out.
    for (size_t i = 0; i < words.size(); ++i)
        bytes += (i ? Bytes(1, '\0') : Bytes()) + words[i];
    return bytes;
}

// Named word lists, written NUL-separated.
using WordSeeds = std::vector<std::pair<const char*, std::vector<std::string>>>;

void writeWordSeeds(const fs::path& dir, const WordSeeds& seeds) {
    for (const auto& [name, words] : seeds)
        writeFile(dir / name, joined(words));
}

// Each command's examples from the command table, and lines at the edges of the rules.
void makeCommandLineSeeds(const fs::path& dir) {
    for (const huecast::CommandEntry& command : huecast::commandTable()) {
        for (size_t i = 0; i < command.examples.size(); ++i) {
            // The command word goes first and the example's text is split after it at whitespace
            // alone; quotes get no shell treatment and would stay in the words.
            std::vector<std::string> words{std::string(command.word)};
            std::istringstream line{std::string(command.examples[i])};
            for (std::string word; line >> word;)
                words.push_back(word);
            writeFile(dir / (std::string(command.word) + "-example-" + std::to_string(i + 1)),
                      joined(words));
        }
    }
    // The first size has the largest int32 on both sides: its product, about 4.6e18, fits a signed
    // 64-bit integer, but three times that does not. The progress line asks for descriptor 1 with
    // no float directory, a pairing checkConvert does not let through as accepted. The last lines
    // reach the kinds that carry no job.
    writeWordSeeds(
        dir,
        {{"stdin-size-over-capacity",
          {"convert", "--stdin-float", "2147483647x2147483647", "--frames", "1", "--out-yuv", "-"}},
         {"progress-on-yuv-descriptor",
          {"convert", "--input", "a.exr", "--out-yuv", "-", "--progress-fd", "1"}},
         {"option-as-value", {"convert", "--src", "--view"}},
         {"duplicate-option", {"convert", "--input", "a.exr", "--input", "b.exr"}},
         {"probe-alone", {"probe"}},
         {"convert-detail", {"convert", "--input", "a.exr", "--out-yuv", "-", "--detail"}},
         {"version", {"--version"}},
         {"help", {"help", "probe"}},
         {"command-help", {"bake", "--help", "--error-detail"}}});
}

// The pattern first, then names to match against it.
void makeSequencePatternSeeds(const fs::path& dir) {
    // Names are chosen around what printf would produce: %04d writes -1 as -001 and 10000 in five
    // digits, but cannot write 001; %d cannot write 09 or -0. The int32 list holds both limits and
    // the first value past the upper one.
    writeWordSeeds(
        dir, {{"zero-filled",
               {"plate.%04d.exr", "plate.0001.exr", "plate.-001.exr", "plate.10000.exr",
                "plate.001.exr"}},
              {"unpadded",
               {"plate.%d.exr", "plate.9.exr", "plate.10.exr", "plate.09.exr", "plate.-0.exr"}},
              {"two-placeholders", {"plate.%04d_%02d.exr"}},
              {"literal-percent", {"plate.%%04d.exr", "plate.%0001.exr", "plate.0002.exr"}},
              {"int32-limits", {"%d", "-2147483648", "2147483647", "2147483648"}},
              {"widest", {"frame%099d", "frame1"}},
              {"not-a-placeholder", {"plate.%5d.exr", "plate.00001.exr"}},
              {"placeholder-in-suffix", {"%02d.%d"}}});
}

Bytes floats(const std::vector<float>& values) {
    // Raw floats in the host's byte order, four bytes each.
    Bytes bytes(values.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

void makeStdinFrameSeeds(const fs::path& dir) {
    // Control bytes: width - 1, height - 1, frames - 1, piece size and failure flag.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One 2x1 frame stored plane by plane, two floats to a plane, 24 bytes in all. Cut to 18 bytes
    // below, it ends halfway through the fifth float, the first of the third plane.
    const Bytes twoByOne = floats({1, 2, 3, 4, 5, 6});
    writeFile(dir / "2x1-one-frame", Bytes{1, 0, 0, 0x7f} + twoByOne);
    writeFile(dir / "2x1-cut-in-third-plane", Bytes{1, 0, 0, 0x7f} + twoByOne.substr(0, 18));
    // The control bytes announce two frames while the data holds one. The cast is needed because
    // 0x80 does not fit a signed char, and braces refuse a narrowing constant.
    writeFile(dir / "2x1-two-frames-error-after-one",
              Bytes{1, 0, 1, static_cast<char>(0x80)} + twoByOne);
    // Three frames of three planes of 16 pixels: 144 floats, 576 bytes. The values run from -10 to
    // 61.5, so they fall on both sides of the 0 to 1 range, and the three non-finite ones sit in
    // the first plane of the first frame.
    std::vector<float> threeFrames(3 * 3 * 16);
    for (size_t i = 0; i < threeFrames.size(); ++i)
        threeFrames[i] = static_cast<float>(i) * 0.5f - 10.0f;
    threeFrames[5] = nan, threeFrames[6] = inf, threeFrames[7] = -inf;
    writeFile(dir / "4x4-three-frames-byte-pieces", Bytes{3, 3, 2, 0} + floats(threeFrames));
    // 12 bytes per pixel, 16 pixels and 3 frames make 576, so the stream stops at 575, inside the
    // last float.
    writeFile(dir / "4x4-three-frames-one-short",
              Bytes{3, 3, 2, 5} + floats(threeFrames).substr(0, 12 * 16 * 3 - 1));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        fail("usage: make-seeds OUTDIR");
    const fs::path out(argv[1]);
    // Must come before the makers: an ofstream creates no directories, and makeImageSeeds steps
    // into its own. Directories that already exist are accepted, so a second run writes over the
    // same names.
    for (const char* target : {"image", "command_line", "sequence_pattern", "stdin_frame"})
        fs::create_directories(out / target);
    makeImageSeeds(out / "image");
    makeCommandLineSeeds(out / "command_line");
    makeSequencePatternSeeds(out / "sequence_pattern");
    makeStdinFrameSeeds(out / "stdin_frame");
    return 0;
}
