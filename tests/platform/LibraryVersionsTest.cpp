// The libraries a build loads are the exact versions it is pinned to and tested with.
#include <OpenColorIO/OpenColorIO.h>
#include <OpenEXR/openexr_base.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Upstream versions, taken from the pinned package versions by the build.
const std::string pinnedOpenImageIO = HUECAST_PINNED_OPENIMAGEIO;
const std::string pinnedOpenColorIO = HUECAST_PINNED_OPENCOLORIO;
const std::string pinnedOpenExr = HUECAST_PINNED_OPENEXR;

TEST(LibraryVersions, LoadedLibrariesAreThePinnedOnes) {
    // Only major, minor and patch are reported at run time.
    const int oiio = OIIO::openimageio_version();
    const std::string loadedOiio = std::to_string(oiio / 10000) + "." +
                                   std::to_string(oiio / 100 % 100) + "." +
                                   std::to_string(oiio % 100);
    EXPECT_EQ((pinnedOpenImageIO + ".").substr(0, loadedOiio.size() + 1), loadedOiio + ".")
        << "OpenImageIO " << loadedOiio << " is loaded, " << pinnedOpenImageIO << " is pinned";

    EXPECT_EQ(std::string(OCIO_NAMESPACE::GetVersion()), pinnedOpenColorIO);

    int major = 0, minor = 0, patch = 0;
    const char* extra = nullptr;
    exr_get_library_version(&major, &minor, &patch, &extra);
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch),
              pinnedOpenExr);
}

} // namespace
