// The libraries' versions are asked of the loaded libraries, not of the headers built against.
#include "cli/VersionLine.h"

#include "core/JsonQuote.h"

#include <OpenColorIO/OpenColorIO.h>
#include <OpenEXR/openexr_base.h>
#include <OpenImageIO/imageio.h>

#include <string>

namespace huecast {

namespace {

// Joins the parts with dots and no padding, so 3, 1 and 5 give "3.1.5".
std::string dotted(int major, int minor, int patch) {
    return std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
}

std::string openImageIoVersion() {
    // 10000 major + 100 minor + patch
    const int version = OIIO::openimageio_version();
    // For example 30105 gives 3, 1 and 5: 30105 / 100 is 301, whose remainder by 100 is 1.
    return dotted(version / 10000, version / 100 % 100, version % 100);
}

std::string openExrVersion() {
    int major = 0, minor = 0, patch = 0;
    const char* extra = nullptr;
    // The call also hands back an extra text, which is left out so that this version has the same
    // three-part form as OpenImageIO's.
    exr_get_library_version(&major, &minor, &patch, &extra);
    return dotted(major, minor, patch);
}

} // namespace

std::string versionLine(std::span<const CommandEntry> table) {
    std::string line = "{\"version\":" + jsonQuote(HUECAST_VERSION) +
                       ",\"libraries\":{\"OpenImageIO\":" + jsonQuote(openImageIoVersion()) +
                       ",\"OpenColorIO\":" + jsonQuote(OCIO_NAMESPACE::GetVersion()) +
                       ",\"OpenEXR\":" + jsonQuote(openExrVersion()) + "},\"commands\":[";
    // Empty before the first command and a comma before each later one, so an empty table still
    // gives valid JSON, "commands":[].
    const char* separator = "";
    for (const CommandEntry& entry : table) {
        line += separator + jsonQuote(entry.word);
        separator = ",";
    }
    return line + "]}\n";
}

} // namespace huecast
