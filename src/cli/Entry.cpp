// Start-up order, command dispatch and the error line with its exit status.
#include "cli/Entry.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FatalSignals.h"
#include "cli/ThreadPools.h"
#include "cli/VersionLine.h"
#include "color/CurrentFailure.h"
#include "core/StandardStreams.h"
#include "process/FrameMemory.h"
#include "process/MemoryAllowance.h"

#include <OpenColorIO/OpenColorIO.h>
#include <csignal>

namespace OCIO = OCIO_NAMESPACE;

namespace huecast {

namespace {

// Call inside a catch handler. The line without detail needs no memory: a failure to allocate
// still gets its line.
int reportCurrent(bool withDetail) {
    const Failure& failure = currentFailure();
    std::string detailed;
    if (withDetail) {
        try {
            detailed = errorLine(currentError(), true);
        } catch (const std::exception&) {
            detailed.clear();
        }
    }
    claimErrorLine(); // a thread that faulted meanwhile has the line: wait for its end
    writeStandardError(detailed.empty() ? failure.line : std::string_view(detailed));
    return failure.status;
}

// The configuration the job names, or the default; a failure to load it names the configuration.
OCIO::ConstConfigRcPtr loadConfig(const Options& options) {
    try {
        return OCIO::Config::CreateFromFile(options.config.c_str());
    } catch (const OCIO::Exception& e) {
        throw Error(failures::colorConfigFailure).withItem("config").withLibrary(e.what());
    }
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
        sizeThreadPools();
        // What the process may still take is read once, before the run takes any of it.
        (void)memoryAllowance();
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
        if (options.command == Command::version) {
            writeOutputLine(versionLine());
            return 0;
        }
        const OCIO::ConstConfigRcPtr config = loadConfig(options);
        return commandEntry(options.command).run(options, config);
    } catch (const std::exception&) {
        return reportCurrent(wantsErrorDetail(argc, argv));
    }
}

} // namespace huecast
