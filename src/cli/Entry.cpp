// Start-up order, command dispatch and the error line with its exit status.
#include "cli/Entry.h"

#include "cli/CommandLine.h"
#include "cli/FatalSignals.h"
#include "convert/ConvertDriver.h"
#include "core/Error.h"
#include "core/FrameMemory.h"
#include "core/StandardStreams.h"
#include "probe/ProbeReport.h"

#include <OpenColorIO/OpenColorIO.h>
#include <csignal>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

int report(const Failure& failure) {
    claimErrorLine(); // a thread that faulted meanwhile has the line: wait for its end
    writeStandardError(failure.line);
    return failure.status;
}

} // namespace

int runMain(int argc, const char* const* argv) {
    keepFrameMemoryBetweenFrames();
    // A closed pipe must fail the write, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A crash inside a decoder or OpenColorIO still ends with the input_error line, and a
    // termination signal still removes a half-written output file.
    installFatalSignalHandlers();
    installTerminationHandlers();
    try {
        const Options options = parseCommandLine(argc, argv);
        isolateStandardStreams();
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
        const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(options.config.c_str());
        if (options.command == Command::probe)
            runProbe(options, config);
        else
            runConvert(options, config);
        return 0;
    } catch (const Error& e) {
        return report(e.failure());
    } catch (const OCIO::Exception&) {
        return report(failures::colorConfigFailure);
    } catch (const std::exception&) {
        return report(failures::cannotProcessInput);
    }
}

} // namespace huecast
