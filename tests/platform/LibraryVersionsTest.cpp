// The libraries a build loads are the versions the library root installed (its pins, or the
// newest of their series), and the test output names them.
#include <OpenColorIO/OpenColorIO.h>
#include <OpenEXR/openexr_base.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

// Upstream versions, taken by the build from the package versions the root recorded.
const std::string installedOpenImageIO = HUECAST_INSTALLED_OPENIMAGEIO;
const std::string installedOpenColorIO = HUECAST_INSTALLED_OPENCOLORIO;
const std::string installedOpenExr = HUECAST_INSTALLED_OPENEXR;

TEST(LibraryVersions, LoadedLibrariesAreTheRootsInstalledOnes) {
    // Only major, minor and patch are reported at run time.
    const int oiio = OIIO::openimageio_version();
    const std::string loadedOiio = std::to_string(oiio / 10000) + "." +
                                   std::to_string(oiio / 100 % 100) + "." +
                                   std::to_string(oiio % 100);
    const std::string loadedOcio = OCIO_NAMESPACE::GetVersion();
    int major = 0, minor = 0, patch = 0;
    const char* extra = nullptr;
    exr_get_library_version(&major, &minor, &patch, &extra);
    const std::string loadedExr =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);

    RecordProperty("OpenImageIO", loadedOiio);
    RecordProperty("OpenColorIO", loadedOcio);
    RecordProperty("OpenEXR", loadedExr);
    std::cout << "loaded: OpenImageIO " << loadedOiio << ", OpenColorIO " << loadedOcio
              << ", OpenEXR " << loadedExr << "\n";

    EXPECT_EQ((installedOpenImageIO + ".").substr(0, loadedOiio.size() + 1), loadedOiio + ".")
        << "OpenImageIO " << loadedOiio << " is loaded, " << installedOpenImageIO
        << " is installed";
    EXPECT_EQ(loadedOcio, installedOpenColorIO);
    EXPECT_EQ(loadedExr, installedOpenExr);
}

} // namespace
