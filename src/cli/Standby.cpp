// What the spare does ahead is only what a cold run of any job would do the same way: a job that
// names its own configuration still loads it, and the job's CPUs and memory are read when it
// starts (cli/Entry).
#include "cli/Standby.h"

#include "cli/ThreadPools.h"
#include "color/MeasuredLut.h"
#include "color/SourceView.h"
#include "config/ConfigMeasurements.h"
#include "convert/ConvertRequest.h"
#include "core/DescriptorLine.h"
#include "core/Error.h"
#include "core/JsonStringArray.h"
#include "process/FrameMemory.h"
#include "process/UsableCpus.h"

#include <OpenImageIO/color.h>
#include <OpenImageIO/imageio.h>

#include <memory>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

Readied readyForJob() {
    sizeThreadPools(usableCpus());
    // The catalogue is built on first use; asking for the formats builds it now. No reader is
    // made: OpenEXR's pool would start with the spare's CPUs, not the job's.
    (void)OIIO::get_string_attribute("extension_list");
    // The first image opened asks the image library for its own colour configuration, which it
    // parses once per process.
    (void)OIIO::ColorConfig::default_colorconfig();
    const ConvertRequest defaults;
    Readied readied{.configName = defaults.config, .config = nullptr, .processor = nullptr};
    try {
        readied.config = OCIO::Config::CreateFromFile(readied.configName.c_str());
    } catch (const OCIO::Exception&) {
        readied.config = nullptr;
        return readied;
    }
    // The processor a job without colour options most often needs: ACEScg plates through the
    // display and view convert resolves for its default request. The configuration's processor
    // cache hands the job this same processor for the same transform; any other transform is
    // built as in a cold run.
    try {
        readied.processor = resolveSourceView(readied.config, defaults.display, "ACEScg").exact;
        // And the LUT its preview shows frames through.
        keepClfLut(readied.config, "ACEScg", readied.processor, defaultLutSize);
    } catch (const Error&) {
        // a configuration without them: the job reports what it needs
    } catch (const OCIO::Exception&) {
        // a configuration without them: the job reports what it needs
    }
    // What config reports of every view, measured as a config job would.
    (void)configMeasurements(readied.config);
    releaseFreeMemory();
    return readied;
}

bool readJobWords(std::vector<std::string>& words) {
    const DescriptorLine line = readDescriptorLine(0, maxJobLineBytes);
    if (line.tooLong)
        throw Error(failures::jobLineTooLong).withOption("--standby");
    if (!line.any)
        return false;
    std::optional<std::vector<std::string>> parsed = parseJsonStringArray(line.text);
    if (!parsed || parsed->empty())
        throw Error(failures::notAJobLine).withOption("--standby", line.text);
    words = std::move(*parsed);
    return true;
}

} // namespace huecast
