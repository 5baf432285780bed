// probe --detail against the image library's own description of each file (oiiotool) and against
// what convert actually does with it; and the line without --detail left as it was.
#include "Blackbox.h"
#include "ChildProcess.h"
#include "Fixtures.h"
#include "RunProcess.h"
#include "SchemaVerdicts.h"
#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace huecast {
namespace {

using test::probe;
using test::ProcessResult;
using test::rgbSpec;
using test::runHuecast;
using test::TempDir;
using TD = OIIO::TypeDesc;

// The line of a probe that must succeed.
std::string probeLine(const std::string& input, const std::vector<std::string>& extra = {}) {
    const ProcessResult r = probe(input, extra);
    EXPECT_EQ(r.status, 0) << input << ": " << r.err;
    EXPECT_EQ(r.err, "") << input;
    return r.out;
}

// What oiiotool --info -v -a says of a file: each subimage's channel types and deepness, and
// whether the reader takes it for a movie.
struct LibraryView {
    struct Subimage {
        bool deep = false;
        std::map<std::string, std::string> channelTypes;
    };
    std::vector<Subimage> subimages;
    bool movie = false;
    std::string text; // what oiiotool said, for failure messages
};

LibraryView libraryView(const std::string& path) {
    const ProcessResult r = test::runProgram({"oiiotool", "--info", "-v", "-a", path});
    EXPECT_EQ(r.status, 0) << r.err;
    // "name : 4 x 3, 4 channel, deep half/half/half/float openexr", and for each subimage of a
    // file with several " subimage  1:  4 x 3, ..." in the same form.
    const std::regex header(R"re((^|^ subimage +\d+:).*\d+ channel, (deep )?(\S+) )re");
    const std::regex typed(R"re(([^,]+) \(([a-z0-9]+)\))re");
    LibraryView view;
    view.text = r.out;
    std::vector<std::string> formats;
    std::istringstream lines(r.out);
    bool sawSubimageLines = r.out.find("\n subimage ") != std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        const bool subimageLine = line.starts_with(" subimage ");
        const bool fileLine =
            !line.starts_with(" ") && line.find(" channel, ") != std::string::npos;
        if ((subimageLine || (fileLine && !sawSubimageLines)) &&
            std::regex_search(line, match, header)) {
            view.subimages.push_back({match[2].matched, {}});
            formats.push_back(match[3].str());
        } else if (line.starts_with("    channel list: ") && !view.subimages.empty()) {
            const std::string list = line.substr(18);
            std::istringstream names(list);
            // Types follow the names only when they differ; else the header's one type holds.
            for (std::string name; std::getline(names, name, ',');) {
                name.erase(0, name.find_first_not_of(' '));
                std::smatch named;
                if (std::regex_match(name, named, typed))
                    view.subimages.back().channelTypes[named[1].str()] = named[2].str();
                else
                    view.subimages.back().channelTypes[name] = formats.back();
            }
        } else if (line == "    oiio:Movie: 1") {
            view.movie = true;
        }
    }
    EXPECT_FALSE(view.subimages.empty()) << r.out;
    return view;
}

// A layer as the test expects it: its name and channels, its part, and the channel whose stored
// type speaks for it.
struct Layer {
    std::string name;
    std::vector<std::string> channels;
    int subimage;
    std::string typeChannel;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string detailLayers(const std::vector<Layer>& layers, const LibraryView& view) {
    std::string text = "\"layers\":[";
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        const auto subimage = static_cast<size_t>(layer.subimage);
        if (subimage >= view.subimages.size() ||
            !view.subimages[subimage].channelTypes.contains(layer.typeChannel)) {
            ADD_FAILURE() << "the library does not list " << layer.typeChannel << " in part "
                          << subimage << ":\n"
                          << view.text;
            return {};
        }
        const LibraryView::Subimage& part = view.subimages[subimage];
        text +=
            (i ? ",{" : "{") + std::string("\"name\":") + quoted(layer.name) + ",\"channels\":[";
        for (size_t c = 0; c < layer.channels.size(); ++c)
            text += (c ? "," : "") + quoted(layer.channels[c]);
        text += "],\"sampleType\":" + quoted(part.channelTypes.at(layer.typeChannel)) +
                ",\"deep\":" + (part.deep ? "true" : "false") + "}";
    }
    return text + "]";
}

// The detail line with every --detail member taken out.
std::string withoutDetail(const std::string& line) {
    static const std::regex layerMembers(R"re(,"sampleType":"[a-z0-9]+","deep":(true|false))re");
    std::string plain = std::regex_replace(line, layerMembers, "");
    const size_t tail = plain.rfind(",\"defaultLayer\":");
    return tail == std::string::npos ? plain : plain.substr(0, tail) + "}\n";
}

void expectValidDetailLines(const std::vector<std::string>& lines) {
    const std::vector<std::string> verdicts = test::schemaVerdicts("probe", lines);
    ASSERT_EQ(verdicts.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(verdicts[i], "valid") << lines[i];
}

OIIO::ImageSpec part(const char* name, OIIO::ImageSpec spec) {
    spec.attribute("oiio:subimagename", name);
    return spec;
}

// The samples: each file, its layers, and the layer convert takes or the message it refuses with.
struct Sample {
    std::string name;
    std::vector<Layer> layers;
    std::optional<std::string> defaultLayer;
    std::string refusal; // empty when there is a default layer
};

class ProbeDetail : public testing::Test {
protected:
    void SetUp() override {
        if (test::findOnPath("oiiotool").empty())
            GTEST_SKIP() << "oiiotool is not on PATH";
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Writes every sample; the deep one only where the library can write deep files.
    std::vector<Sample> writeSamples() {
        using S = std::vector<std::string>;
        std::vector<Sample> samples;
        test::writeImages(path("left-right.exr"),
                          {part("rgba_left", rgbSpec(4, 3, TD::HALF, {"R", "G", "B", "A"})),
                           part("rgba_right", rgbSpec(4, 3, TD::FLOAT, {"R", "G", "B", "A"}))});
        samples.push_back({"left-right.exr",
                           {{"rgba_left", S{"R", "G", "B", "A"}, 0, "R"},
                            {"rgba_right", S{"R", "G", "B", "A"}, 1, "R"}},
                           std::nullopt,
                           "Select an RGB layer for this image."});

        // Part 0 has no colour; the beauty part wins over its own second layer.
        test::writeImages(path("beauty.exr"),
                          {part("depth", rgbSpec(4, 4, TD::FLOAT, {"Z"})),
                           part("beauty", rgbSpec(4, 4, TD::HALF,
                                                  {"R", "G", "B", "spec.R", "spec.G", "spec.B"}))});
        samples.push_back({"beauty.exr",
                           {{"depth", S{"Z"}, 0, "Z"},
                            {"beauty", S{"R", "G", "B"}, 1, "R"},
                            {"beauty.spec", S{"spec.R", "spec.G", "spec.B"}, 1, "spec.R"}},
                           "beauty",
                           ""});

        // A half RGB layer beside a float one, and a float alpha beside half colour.
        OIIO::ImageSpec mixed =
            rgbSpec(3, 2, TD::HALF, {"R", "G", "B", "A", "normal.R", "normal.G", "normal.B"});
        mixed.channelformats = {TD::HALF,  TD::HALF,  TD::HALF, TD::FLOAT,
                                TD::FLOAT, TD::FLOAT, TD::FLOAT};
        test::writeImage(path("mixed.exr"), mixed);
        samples.push_back({"mixed.exr",
                           {{"RGBA", S{"R", "G", "B", "A"}, 0, "R"},
                            {"normal", S{"normal.R", "normal.G", "normal.B"}, 0, "normal.R"}},
                           "RGBA",
                           ""});

        test::writeImage(path("luminance.exr"), rgbSpec(3, 2, TD::FLOAT, {"Y"}));
        samples.push_back({"luminance.exr", {{"RGBA", S{"Y"}, 0, "Y"}}, "RGBA", ""});
        test::writeImage(path("luminance-alpha.exr"), rgbSpec(3, 2, TD::HALF, {"Y", "A"}));
        samples.push_back({"luminance-alpha.exr",
                           {{"RGBA", S{"Y", "A"}, 0, "Y"}},
                           std::nullopt,
                           "Select a flat RGB layer."});

        test::writeImage(path("int.tif"), rgbSpec(3, 2, TD::UINT8));
        samples.push_back({"int.tif", {{"RGBA", S{"R", "G", "B"}, 0, "R"}}, "RGBA", ""});

        if (test::writeDeepImage(path("deep.exr")))
            samples.push_back({"deep.exr",
                               {{"RGBA", S{"R", "G", "B", "Z"}, 0, "R"}},
                               std::nullopt,
                               "Select a flat RGB layer."});
        return samples;
    }

    TempDir dir;
};

TEST_F(ProbeDetail, LayersCarryTheTypesAndDeepnessTheLibraryReports) {
    std::vector<std::string> lines;
    bool sawDeep = false;
    for (const Sample& s : writeSamples()) {
        SCOPED_TRACE(s.name);
        const LibraryView view = libraryView(path(s.name));
        ASSERT_FALSE(view.movie);
        const std::string line = probeLine(path(s.name), {"--detail"});
        EXPECT_NE(line.find(detailLayers(s.layers, view)), std::string::npos) << line;
        EXPECT_NE(line.find(",\"movie\":false}\n"), std::string::npos) << line;
        for (const LibraryView::Subimage& subimage : view.subimages)
            sawDeep = sawDeep || subimage.deep;
        lines.push_back(line);
    }
    // The library must have told a deep part apart, or the deep case checked nothing.
    EXPECT_TRUE(sawDeep || !fs::exists(path("deep.exr")));
    expectValidDetailLines(lines);
}

// The default line stays byte for byte as it was; the detail adds members and changes none.
TEST_F(ProbeDetail, WithoutDetailTheLineIsUnchanged) {
    for (const Sample& s : writeSamples()) {
        SCOPED_TRACE(s.name);
        const std::string plain = probeLine(path(s.name));
        const std::string detail = probeLine(path(s.name), {"--detail"});
        for (const char* member : {"sampleType", "deep", "defaultLayer", "missingFrames", "movie"})
            EXPECT_EQ(plain.find(std::string("\"") + member + "\""), std::string::npos) << plain;
        EXPECT_NE(detail, plain);
        EXPECT_EQ(withoutDetail(detail), plain);
    }
    // The same through a list, in one run.
    std::string list;
    std::vector<std::string> single;
    for (const Sample& s : writeSamples()) {
        list += path(s.name) + "\n";
        single.push_back(probeLine(path(s.name), {"--detail"}));
    }
    test::writeText(path("list.txt"), list);
    const ProcessResult r =
        runHuecast({"probe", "--inputs-from", path("list.txt"), "--json", "--detail"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::joined(single, ""));
}

// defaultLayer and its message say what convert does with the file: the layer it reads without
// --layer (the same frames as when asked for by name), or its refusal word for word.
TEST_F(ProbeDetail, DefaultLayerPredictsConvert) {
    for (const Sample& s : writeSamples()) {
        SCOPED_TRACE(s.name);
        const std::string line = probeLine(path(s.name), {"--detail"});
        const std::vector<std::string> convert{"convert", "--input",   path(s.name), "--src",
                                               "ACEScg",  "--out-yuv", "-"};
        const ProcessResult byDefault = runHuecast(convert);
        if (s.defaultLayer) {
            EXPECT_NE(line.find(",\"defaultLayer\":" + quoted(*s.defaultLayer) +
                                ",\"defaultLayerMessage\":null,"),
                      std::string::npos)
                << line;
            EXPECT_EQ(byDefault.status, 0) << byDefault.err;
            std::vector<std::string> named = convert;
            named.insert(named.end(), {"--layer", *s.defaultLayer});
            const ProcessResult byName = runHuecast(named);
            EXPECT_EQ(byName.status, 0) << byName.err;
            EXPECT_FALSE(byDefault.out.empty());
            EXPECT_EQ(byDefault.out, byName.out);
        } else {
            EXPECT_NE(line.find(",\"defaultLayer\":null,\"defaultLayerMessage\":" +
                                quoted(s.refusal) + ","),
                      std::string::npos)
                << line;
            EXPECT_NE(byDefault.status, 0);
            EXPECT_NE(byDefault.err.find(",\"message\":" + quoted(s.refusal) + "}\n"),
                      std::string::npos)
                << byDefault.err;
            EXPECT_EQ(byDefault.out, "");
        }
    }
}

TEST_F(ProbeDetail, MissingFramesOfASequence) {
    struct SequenceCase {
        const char* name;
        std::vector<int32_t> frames;
        std::vector<std::string> range;
        std::string missing;
        int64_t count;
    };
    const auto firstHundredAfter = [](int64_t first) {
        std::string list;
        for (int64_t n = first + 1; n <= first + 100; ++n)
            list += (n > first + 1 ? "," : "") + std::to_string(n);
        return list;
    };
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const int32_t highest = std::numeric_limits<int32_t>::max();
    const SequenceCase cases[] = {
        {"gaps", {1001, 1002, 1005, 1009}, {}, "1003,1004,1006,1007,1008", 5},
        {"whole", {1, 2, 3}, {}, "", 0},
        {"range", {1, 2, 3, 7}, {"--first", "2", "--last", "3"}, "", 0},
        {"negative", {-2, 1}, {}, "-1,0", 2},
        // Only the first hundred are listed; the count is of all of them.
        {"wide", {0, 150}, {}, firstHundredAfter(0), 149},
        {"extremes", {lowest, highest}, {}, firstHundredAfter(lowest), 4294967294},
    };
    std::vector<std::string> lines;
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int32_t frame : c.frames) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", frame);
            test::writeImage(path(std::string(c.name) + "." + number + ".exr"), rgbSpec(2, 2));
        }
        std::vector<std::string> extra = c.range;
        extra.push_back("--detail");
        const std::string line = probeLine(path(std::string(c.name) + ".%04d.exr"), extra);
        EXPECT_NE(line.find(",\"missingFrames\":[" + c.missing +
                            "],\"missingFrameCount\":" + std::to_string(c.count) + ","),
                  std::string::npos)
            << line;
        lines.push_back(line);
    }
    // A single file has no frames to miss.
    test::writeImage(path("single.exr"), rgbSpec(2, 2));
    const std::string single = probeLine(path("single.exr"), {"--detail"});
    EXPECT_NE(single.find(",\"missingFrames\":[],\"missingFrameCount\":0,"), std::string::npos)
        << single;
    lines.push_back(single);
    expectValidDetailLines(lines);
}

class ProbeDetailMovie : public ProbeDetail {
protected:
    void SetUp() override {
        ProbeDetail::SetUp();
        if (IsSkipped())
            return;
        if (test::findOnPath("ffmpeg").empty())
            GTEST_SKIP() << "ffmpeg is not on PATH";
        const ProcessResult made = test::runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                                     "testsrc2=size=32x18:rate=24", "-frames:v",
                                                     "3", "-pix_fmt", "yuv420p", path("clip.mp4")});
        ASSERT_EQ(made.status, 0) << made.err;
    }
};

TEST_F(ProbeDetailMovie, ProbeSaysMovieAsTheLibraryDoes) {
    const LibraryView view = libraryView(path("clip.mp4"));
    ASSERT_TRUE(view.movie) << "the library does not take the file for a movie";
    ASSERT_EQ(view.subimages.size(), 3u);
    const std::string line = probeLine(path("clip.mp4"), {"--detail"});
    EXPECT_NE(line.find(detailLayers({{"RGBA", {"R", "G", "B"}, 0, "R"}}, view)), std::string::npos)
        << line;
    EXPECT_NE(line.find(",\"defaultLayer\":null,\"defaultLayerMessage\":\"Select an image "
                        "sequence, not a movie.\",\"missingFrames\":[],\"missingFrameCount\":0,"
                        "\"movie\":true}\n"),
              std::string::npos)
        << line;
    EXPECT_EQ(withoutDetail(line), probeLine(path("clip.mp4")));
    expectValidDetailLines({line});
}

// The GIF reader marks every GIF as a movie; one of a single frame is still a still image.
TEST_F(ProbeDetailMovie, AGifIsAMovieOnlyWithSeveralFrames) {
    ASSERT_EQ(test::runProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc2=size=16x8:rate=5", "-frames:v", "3", path("anim.gif")})
                  .status,
              0);
    test::writeImage(path("still.gif"), rgbSpec(4, 3, TD::UINT8));
    const struct {
        const char* name;
        size_t frames;
        bool movie;
    } cases[] = {{"anim.gif", 3, true}, {"still.gif", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LibraryView view = libraryView(path(c.name));
        EXPECT_TRUE(view.movie) << "the library no longer marks every GIF";
        EXPECT_EQ(view.subimages.size(), c.frames);
        const std::string line = probeLine(path(c.name), {"--detail"});
        EXPECT_TRUE(
            line.ends_with(std::string(",\"movie\":") + (c.movie ? "true" : "false") + "}\n"))
            << line;
        const ProcessResult converted =
            runHuecast({"convert", "--input", path(c.name), "--src", "ACEScg", "--out-yuv", "-"});
        if (c.movie) {
            EXPECT_EQ(converted.status, 3);
            EXPECT_EQ(converted.err,
                      test::errorLine("input_error", "Select an image sequence, not a movie."));
            EXPECT_EQ(converted.out, "");
        } else {
            EXPECT_EQ(converted.status, 0) << converted.err;
            EXPECT_EQ(converted.out.size(), 4u * 3 + 2 * 2 * 2);
        }
    }
}

// Never its first frame with status 0: the refusal comes before the source colour space is asked
// for, and nothing is written.
TEST_F(ProbeDetailMovie, ConvertRefusesAMovie) {
    const std::string refusal =
        test::errorLine("input_error", "Select an image sequence, not a movie.");
    // A configuration without file rules gives the movie no hint, so a later refusal would ask
    // for --src first.
    const std::string bare = test::fixturePath("bare.ocio");
    ASSERT_NE(probeLine(path("clip.mp4"), {"--config", bare}).find("\"colorSpaceHint\":null,"),
              std::string::npos);
    const std::vector<std::vector<std::string>> runs{
        {"convert", "--input", path("clip.mp4"), "--config", bare, "--display", "Screen", "--view",
         "Plain", "--out-yuv", "-"},
        {"convert", "--input", path("clip.mp4"), "--out-yuv", "-"},
        {"convert", "--input", path("clip.mp4"), "--src", "ACEScg", "--out-yuv", "-"},
        {"convert", "--input", path("clip.mp4"), "--src", "ACEScg", "--out-float", path("out")},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[3] + " " + args.back());
        const ProcessResult r = runHuecast(args);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, refusal);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(!fs::exists(dir / "out") || fs::is_empty(dir / "out"));
}

} // namespace
} // namespace huecast
