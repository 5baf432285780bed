// Channel grouping into layers, the layer choice, and opening real image files.
#include "input/SourceImage.h"

#include "ExpectError.h"
#include "Fixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace huecast {
namespace {

using test::expectError;
using test::TempDir;

// The parts of an ImageLayer that the tests compare, in a form that can be written as a braced
// list and printed. The names in channels are complete, with any layer prefix.
struct LayerView {
    std::string name;
    std::vector<std::string> channels;
    // Red, green and blue are channel positions within the layer's own subimage, starting at 0 in
    // each, or -1 when the layer has no such colour. A lone luminance channel fills all three with
    // the same position.
    int32_t red, green, blue, subimage;
    // Compares every member, so a field added here takes part without further work, but view and
    // the expected lists have to supply it.
    bool operator==(const LayerView&) const = default;
};

// Lets GoogleTest print layers readably when a comparison fails. It is found through the type's
// namespace, so it has to stay in the same one as LayerView.
std::ostream& operator<<(std::ostream& out, const LayerView& l) {
    out << '{' << l.name << " [";
    for (const std::string& c : l.channels)
        out << c << ' ';
    return out << "] " << l.red << ' ' << l.green << ' ' << l.blue << " sub " << l.subimage << '}';
}

// Keeps the order of the layers, which the expected lists therefore check as well.
std::vector<LayerView> view(const std::vector<ImageLayer>& layers) {
    std::vector<LayerView> result;
    for (const ImageLayer& l : layers)
        result.push_back({l.name, l.channels, l.red, l.green, l.blue, l.subimage});
    return result;
}

// Makes a 2 by 2 header with no file behind it. An empty partName leaves the attribute unset, as
// in an image whose parts have no names.
OIIO::ImageSpec headerWith(const std::vector<std::string>& channels,
                           const std::string& partName = "") {
    OIIO::ImageSpec spec(2, 2, static_cast<int>(channels.size()), OIIO::TypeDesc::HALF);
    // Replaces the names that the ImageSpec constructor gives by default. The channel count passed
    // above comes from the same list, so the two agree.
    spec.channelnames = channels;
    if (!partName.empty())
        spec.attribute("oiio:subimagename", partName);
    return spec;
}

// Builds a SourceImage from headers alone, as openSourceImage would after the walk.
SourceImage imageOf(const std::vector<OIIO::ImageSpec>& headers) {
    // The input member is not set, so such an image serves for grouping, choosing and refusal
    // checks but has no pixels to read.
    SourceImage image;
    for (const OIIO::ImageSpec& h : headers) {
        // The header goes in first so that size() - 1 on the next line is its own index: 0 for the
        // first header. In the other order the first subimage would be numbered -1.
        image.specs.push_back(h);
        addSubimageLayers(h, static_cast<int32_t>(image.specs.size() - 1), image.layers);
    }
    return image;
}

// One row of headers with the layers they should give. The selected member is an index into
// layers, not a subimage number, and ambiguous tells whether the default choice had a rival.
struct GroupCase {
    std::vector<OIIO::ImageSpec> headers;
    std::vector<LayerView> layers;
    size_t selected;
    bool ambiguous;
};

// The default choice looks for a complete layer named RGBA, then one named beauty, both in any
// case, and then takes the first complete one. Only that last step can be ambiguous, when a second
// complete layer exists. With no complete layer at all, as for a lone Z, index 0 is selected and
// nothing is ambiguous.
TEST(LayerGrouping, LayersAndDefaultChoice) {
    using S = std::vector<std::string>;
    // Channels without a dot go to the part's own name, or to "RGBA" when it has none; others go
    // to the text before the last dot. In the row with nine channels, R stands at positions 7 and
    // 8 and the later one wins, so red is 8, while G and B are 5 and 6. "Red" and "R2" are kept in
    // the layer but supply no colour.
    const GroupCase cases[] = {
        {{headerWith({"R", "G", "B"})}, {{"RGBA", S{"R", "G", "B"}, 0, 1, 2, 0}}, 0, false},
        {{headerWith({"R", "G", "B", "A", "diffuse.R", "diffuse.G", "diffuse.B"})},
         {{"RGBA", S{"R", "G", "B", "A"}, 0, 1, 2, 0},
          {"diffuse", S{"diffuse.R", "diffuse.G", "diffuse.B"}, 4, 5, 6, 0}},
         0,
         false},
        {{headerWith(
             {"diffuse.R", "diffuse.G", "diffuse.B", "specular.R", "specular.G", "specular.B"})},
         {{"diffuse", S{"diffuse.R", "diffuse.G", "diffuse.B"}, 0, 1, 2, 0},
          {"specular", S{"specular.R", "specular.G", "specular.B"}, 3, 4, 5, 0}},
         0,
         true},
        {{headerWith({"Y"})}, {{"RGBA", S{"Y"}, 0, 0, 0, 0}}, 0, false},
        {{headerWith({"luma.Y"})}, {{"luma", S{"luma.Y"}, 0, 0, 0, 0}}, 0, false},
        {{headerWith({"Y", "A"})}, {{"RGBA", S{"Y", "A"}, -1, -1, -1, 0}}, 0, false},
        {{headerWith({"Z"})}, {{"RGBA", S{"Z"}, -1, -1, -1, 0}}, 0, false},
        // Beauty (any case) beats the earlier complete layer; no ambiguity then.
        {{headerWith({"gloss.R", "gloss.G", "gloss.B", "Beauty.R", "Beauty.G", "Beauty.B"})},
         {{"gloss", S{"gloss.R", "gloss.G", "gloss.B"}, 0, 1, 2, 0},
          {"Beauty", S{"Beauty.R", "Beauty.G", "Beauty.B"}, 3, 4, 5, 0}},
         1,
         false},
        // rgba (any case) beats beauty even when it comes later.
        {{headerWith({"beauty.R", "beauty.G", "beauty.B", "rgba.R", "rgba.G", "rgba.B"})},
         {{"beauty", S{"beauty.R", "beauty.G", "beauty.B"}, 0, 1, 2, 0},
          {"rgba", S{"rgba.R", "rgba.G", "rgba.B"}, 3, 4, 5, 0}},
         1,
         false},
        // An incomplete RGBA layer is passed over.
        {{headerWith({"A", "diffuse.R", "diffuse.G", "diffuse.B"})},
         {{"RGBA", S{"A"}, -1, -1, -1, 0},
          {"diffuse", S{"diffuse.R", "diffuse.G", "diffuse.B"}, 1, 2, 3, 0}},
         1,
         false},
        {{headerWith(
             {"A", "diffuse.R", "diffuse.G", "diffuse.B", "gloss.R", "gloss.G", "gloss.B"})},
         {{"RGBA", S{"A"}, -1, -1, -1, 0},
          {"diffuse", S{"diffuse.R", "diffuse.G", "diffuse.B"}, 1, 2, 3, 0},
          {"gloss", S{"gloss.R", "gloss.G", "gloss.B"}, 4, 5, 6, 0}},
         1,
         true},
        // Only the last dot splits; a trailing dot leaves an empty letter.
        {{headerWith({"a.b.R", "a.b.G", "a.b.B", "light.", "a.b"})},
         {{"a.b", S{"a.b.R", "a.b.G", "a.b.B"}, 0, 1, 2, 0},
          {"light", S{"light."}, -1, -1, -1, 0},
          {"a", S{"a.b"}, -1, -1, -1, 0}},
         0,
         false},
        // Letters match case-sensitively and whole; a later letter replaces an earlier one.
        {{headerWith({"r", "g", "b", "Red", "R2", "G", "B", "R", "R"})},
         {{"RGBA", S{"r", "g", "b", "Red", "R2", "G", "B", "R", "R"}, 8, 5, 6, 0}},
         0,
         false},
        {{headerWith({"B", "A", "G", "Z", "R"})},
         {{"RGBA", S{"B", "A", "G", "Z", "R"}, 4, 2, 0, 0}},
         0,
         false},
        // Part names prefix the layer names.
        {{headerWith({"R", "G", "B"}, "beauty")},
         {{"beauty", S{"R", "G", "B"}, 0, 1, 2, 0}},
         0,
         false},
        {{headerWith({"light.R", "light.G", "light.B"}, "main")},
         {{"main.light", S{"light.R", "light.G", "light.B"}, 0, 1, 2, 0}},
         0,
         false},
        {{headerWith({"R", "G", "B"}, "main"), headerWith({"R", "G", "B"}, "fx")},
         {{"main", S{"R", "G", "B"}, 0, 1, 2, 0}, {"fx", S{"R", "G", "B"}, 0, 1, 2, 1}},
         0,
         true},
        // Layers of different subimages are never merged, even with equal names.
        {{headerWith({"A"}), headerWith({"G", "R", "B"})},
         {{"RGBA", S{"A"}, -1, -1, -1, 0}, {"RGBA", S{"G", "R", "B"}, 1, 0, 2, 1}},
         1,
         false},
        {{headerWith({}), headerWith({"R", "G", "B"})},
         {{"RGBA", S{"R", "G", "B"}, 0, 1, 2, 1}},
         0,
         false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Names the row by its index, since the headers have no short text to show.
        SCOPED_TRACE("case " + std::to_string(i));
        SourceImage image = imageOf(cases[i].headers);
        EXPECT_EQ(view(image.layers), cases[i].layers);
        // Runs on the layers just compared, so a wrong index below points to the choice and not to
        // the grouping.
        selectLayer(image, "");
        EXPECT_EQ(image.selected, cases[i].selected);
        EXPECT_EQ(image.ambiguous, cases[i].ambiguous);
    }
}

// A subimage without channels adds nothing, not even an empty "RGBA" layer. That is why a layer's
// index can differ from its subimage number.
TEST(LayerGrouping, NoChannelsMakeNoLayers) {
    std::vector<ImageLayer> layers;
    addSubimageLayers(headerWith({}), 0, layers);
    EXPECT_TRUE(layers.empty());
}

TEST(LayerSelection, RequestedByExactName) {
    SourceImage image = imageOf({headerWith({"R", "G", "B", "diffuse.R", "diffuse.G", "diffuse.B",
                                             "gloss.R", "gloss.G", "gloss.B", "mask.A"}),
                                 headerWith({"diffuse.R", "diffuse.G", "diffuse.B"})});
    // The layers are RGBA 0, diffuse 1, gloss 2, mask 3 and, from the second subimage, diffuse 4.
    // The indices below depend on this order, so a wrong count stops the test.
    ASSERT_EQ(image.layers.size(), 5u);

    selectLayer(image, "gloss");
    EXPECT_EQ(image.selected, 2u);
    EXPECT_FALSE(image.ambiguous);
    // The same name in two subimages: the lower subimage wins.
    selectLayer(image, "diffuse");
    // Index 4 has the same name, but the search takes the first match.
    EXPECT_EQ(image.selected, 1u);
    // An incomplete layer may be requested; reading refuses it later.
    selectLayer(image, "mask");
    EXPECT_EQ(image.selected, 3u);
    selectLayer(image, "RGBA");
    EXPECT_EQ(image.selected, 0u);

    // Unlike the default choice, a request is matched exactly: another case, a leading space, a
    // full channel name or a bare letter finds no layer.
    for (const char* missing : {"rgba", "Diffuse", "diffuse.R", "R", " gloss", "missing"})
        expectError([&] { selectLayer(image, missing); },
                    "The image does not contain the selected layer.", "bad_arguments", 2);
}

TEST(LayerSelection, RequestIsNeverAmbiguous) {
    SourceImage image = imageOf({headerWith(
        {"diffuse.R", "diffuse.G", "diffuse.B", "specular.R", "specular.G", "specular.B"})});
    // By default these two complete layers are ambiguous, as in the grouping cases above; asking
    // for one by name settles it.
    selectLayer(image, "specular");
    EXPECT_EQ(image.selected, 1u);
    EXPECT_FALSE(image.ambiguous);
}

TEST(OpenSourceImage, MultiPartExrWithPartNames) {
    TempDir dir;
    const std::string path = (dir / "parts.exr").string();
    // Parts share one display window; fx holds a smaller data window.
    std::vector<OIIO::ImageSpec> parts{test::rgbSpec(4, 2), test::rgbSpec(3, 1)};
    // A spec of 3 by 1 would otherwise declare a display window of that size, and the parts of one
    // OpenEXR file have to agree on theirs.
    parts[1].full_width = 4;
    parts[1].full_height = 2;
    parts[0].attribute("oiio:subimagename", "main");
    // With the part name in front these become the layer "main.light", while the plain R, G and B
    // of the second part take just its name, "fx".
    parts[0].channelnames = {"light.R", "light.G", "light.B"};
    parts[1].attribute("oiio:subimagename", "fx");
    test::writeImages(path, parts);

    SourceImage image = openSourceImage(path, "");
    ASSERT_TRUE(image.input);
    ASSERT_EQ(image.specs.size(), 2u);
    // The differing widths show that specs follows the order of the parts in the file.
    EXPECT_EQ(image.specs[0].width, 4);
    EXPECT_EQ(image.specs[1].width, 3);
    EXPECT_EQ(view(image.layers),
              (std::vector<LayerView>{{"main.light", {"light.R", "light.G", "light.B"}, 0, 1, 2, 0},
                                      {"fx", {"R", "G", "B"}, 0, 1, 2, 1}}));
    EXPECT_EQ(image.selected, 0u);
    EXPECT_TRUE(image.ambiguous);

    image = openSourceImage(path, "fx");
    EXPECT_EQ(image.selected, 1u);
    EXPECT_FALSE(image.ambiguous);
    // Goes from the layer to its subimage and on to that header: layer 1, subimage 1, width 3.
    EXPECT_EQ(image.selectedSpec().width, 3);
}

TEST(OpenSourceImage, OnlyExrContributesMoreThanItsFirstSubimage) {
    TempDir dir;
    const std::string path = (dir / "pages.tif").string();
    test::writeImages(path, {test::rgbSpec(4, 2, OIIO::TypeDesc::UINT8),
                             test::rgbSpec(3, 1, OIIO::TypeDesc::UINT8)});
    {
        // The file really holds two subimages.
        auto in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in);
        // Without this check, a file written with a single page would pass the test and prove
        // nothing.
        ASSERT_TRUE(in->seek_subimage(1, 0));
    }
    const SourceImage image = openSourceImage(path, "");
    ASSERT_EQ(image.specs.size(), 1u);
    // Width 4 belongs to the first page and 3 to the second, so this tells which one was kept.
    EXPECT_EQ(image.specs[0].width, 4);
    ASSERT_EQ(image.layers.size(), 1u);
    EXPECT_EQ(image.layers[0].name, "RGBA");
    EXPECT_EQ(image.layers[0].subimage, 0);
}

TEST(OpenSourceImage, RequestedLayerIsCaseSensitive) {
    TempDir dir;
    const std::string path = (dir / "plain.exr").string();
    test::writeImage(path, test::rgbSpec(2, 2, OIIO::TypeDesc::HALF, {"R", "G", "B", "A"}));

    const SourceImage byDefault = openSourceImage(path, "");
    ASSERT_EQ(byDefault.layers.size(), 1u);
    EXPECT_EQ(byDefault.layers[0].name, "RGBA");
    // The exact name succeeds, so the refusal of "rgba" below rests on case alone. The default
    // choice would accept a layer of either spelling.
    EXPECT_EQ(openSourceImage(path, "RGBA").selected, 0u);
    expectError([&] { openSourceImage(path, "rgba"); },
                "The image does not contain the selected layer.", "bad_arguments", 2);
}

// A missing file, an empty one, text under an image extension, text under another one and a
// directory all end in the same message, so callers need not tell them apart.
TEST(OpenSourceImage, UnopenableFiles) {
    TempDir dir;
    test::writeText((dir / "empty.exr").string(), "");
    test::writeText((dir / "notes.exr").string(), "not an image at all\n");
    test::writeText((dir / "notes.txt").string(), "not an image at all\n");
    std::filesystem::create_directory(dir / "folder.exr");
    for (const char* name : {"missing.exr", "empty.exr", "notes.exr", "notes.txt", "folder.exr"})
        expectError([&] { openSourceImage((dir / name).string(), ""); }, "Cannot open the image.",
                    "input_error", 3);
}

} // namespace
} // namespace huecast

namespace huecast {
namespace {

// A layer of one luminance channel is grey wherever it stands: beside other views' channels
// (a stereo luminance file) as well as alone in its subimage.
TEST(LayerGrouping, LuminanceLayerBesideOthersIsGrey) {
    // Y stands at position 0 and goes to "RGBA"; right.Y stands at 1 and goes to "right". Each
    // layer then holds a single luminance channel, so all three colours point to it: 0, 0, 0 and
    // 1, 1, 1. Y together with A in one layer is different and stays at -1.
    SourceImage image = imageOf({headerWith({"Y", "right.Y"})});
    ASSERT_EQ(image.layers.size(), 2u);
    EXPECT_EQ(image.layers[0].name, "RGBA");
    EXPECT_EQ((std::vector{image.layers[0].red, image.layers[0].green, image.layers[0].blue}),
              (std::vector{0, 0, 0}));
    EXPECT_EQ((std::vector{image.layers[1].red, image.layers[1].green, image.layers[1].blue}),
              (std::vector{1, 1, 1}));
    selectLayer(image, "right");
    // A null result means that the selected layer can be read; otherwise the pointer names the
    // reason.
    EXPECT_EQ(readRefusal(image), nullptr);
    selectLayer(image, "");
    EXPECT_EQ(image.selected, 0u);
    EXPECT_EQ(readRefusal(image), nullptr);
}

// Competing complete layers ask for --layer, naming the readable ones; when every one of them is
// deep, the reason is depth.
TEST(LayerSelection, DeepLayersAreRefusedForDepth) {
    // The part names become the layer names, so this gives two complete layers, neither of which
    // is preferred by name.
    OIIO::ImageSpec left = headerWith({"R", "G", "B"}, "left");
    OIIO::ImageSpec right = headerWith({"R", "G", "B"}, "right");
    SourceImage flat = imageOf({left, right});
    selectLayer(flat, "");
    EXPECT_EQ(readRefusal(flat), &failures::notAnRgbLayer);
    EXPECT_EQ(readableLayers(flat), (std::vector<std::string>{"left", "right"}));

    // Each image holds copies of its headers, so flat above is unaffected and a new image has to
    // be built for the change to count.
    left.deep = right.deep = true;
    SourceImage deep = imageOf({left, right});
    selectLayer(deep, "");
    // Grouping and choice ignore depth, so the two layers still compete. Only the refusal changes,
    // because naming either one would not help.
    EXPECT_TRUE(deep.ambiguous);
    EXPECT_EQ(readRefusal(deep), &failures::notFlatRgb);
    EXPECT_TRUE(readableLayers(deep).empty());

    // One flat layer among deep ones is still a choice to make.
    right.deep = false;
    // Here left is still deep and right is flat. The refusal asks for a choice again, and the list
    // offers only the layer that could be read.
    SourceImage mixed = imageOf({left, right});
    selectLayer(mixed, "");
    EXPECT_EQ(readRefusal(mixed), &failures::notAnRgbLayer);
    EXPECT_EQ(readableLayers(mixed), std::vector<std::string>{"right"});
}

} // namespace
} // namespace huecast
