/*
 * Runs display_signal.py in two modes, signal and pixels, and hands it data through files in the
 * caller's TempDir. The file names are fixed, so a second call with the same directory replaces
 * what the first one wrote.
 */
#include "DisplaySignal.h"

#include "Blackbox.h"
#include "Fixtures.h"
#include "StdinFrames.h"

namespace huecast::test {

namespace {

const std::string reader = std::string(HUECAST_SOURCE_DIR) + "/tests/support/display_signal.py";

} // namespace

std::string configLineFile(const TempDir& dir) {
    const ProcessResult config = runHuecast({"config", "--json"}, longRun());
    expectSuccess(config, "config --json");
    const std::string path = (dir / "config.json").string();
    writeText(path, config.out);
    return path;
}

std::string reportedTags(const std::string& configLineFile, const std::string& display) {
    std::string tags = toolOutput({"python3", reader, "signal", configLineFile, display});
    // Calling back() on an empty string is undefined, so emptiness is tested first. Just one
    // newline goes: "a\n\n" becomes "a\n".
    if (!tags.empty() && tags.back() == '\n')
        tags.pop_back();
    return tags;
}

std::vector<float> displayValues(const TempDir& dir, const std::string& config,
                                 const std::string& source, const std::string& display,
                                 const std::string& view, const std::vector<float>& pixels) {
    const std::string in = (dir / "scene.rgb").string();
    const std::string out = (dir / "display.rgb").string();
    // The pixels travel as the raw bytes of the floats, not as text.
    writeText(in, bytesOf(pixels));
    toolOutput({"python3", reader, "pixels", config, source, display, view, in, out});
    return floatsOf(readBytes(out));
}

} // namespace huecast::test
