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
        sizeThreadPools();
        // What the process may still take is read once, before the run takes any of it.
        (void)memoryAllowance();
        OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
        if (options.command == Command::version) {
            writeOutputLine(versionLine());
            return 0;
        }
        const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(options.config.c_str());
        return commandEntry(options.command).run(options, config);
    } catch (const std::exception&) {
        return report(currentFailure());
    }
}

} // namespace huecast
