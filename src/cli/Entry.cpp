// Start-up order, command dispatch and the error line with its exit status, for a job given on
// the command line or to a waiting spare.
#include "cli/Entry.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FatalSignals.h"
#include "cli/Standby.h"
#include "cli/ThreadPools.h"
#include "cli/VersionLine.h"
#include "color/CurrentFailure.h"
#include "core/StandardStreams.h"
#include "process/FrameMemory.h"
#include "process/MemoryAllowance.h"
#include "process/UsableCpus.h"

#include <OpenColorIO/OpenColorIO.h>
#include <csignal>
#include <string>
#include <vector>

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
OCIO::ConstConfigRcPtr loadConfig(const std::string& name) {
    try {
        return OCIO::Config::CreateFromFile(name.c_str());
    } catch (const OCIO::Exception& e) {
        throw Error(failures::colorConfigFailure).withItem("config").withLibrary(e.what());
    }
}

// Everything after the command line is parsed and the standard streams are isolated. readied: the
// default configuration a spare loaded, or null.
int runJob(const CommandLine& line, const Readied* readied) {
    // The version line and help need neither a thread pool nor the memory allowance.
    if (line.kind == LineKind::version) {
        writeOutputLine(versionLine());
        return 0;
    }
    if (line.kind == LineKind::help) {
        writeOutputLine(line.help);
        return 0;
    }
    // What the job may use is read once, when it begins: a spare's limits may have changed while
    // it waited. The memory after the pools are sized, before the run takes any of it.
    JobContext context{.cpus = usableCpus(), .errorDetail = line.errorDetail};
    sizeThreadPools(context.cpus);
    context.memoryBytes = memoryAllowance();
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    const Job& job = line.job;
    const OCIO::ConstConfigRcPtr config =
        readied && readied->config && readied->configName == job.config ? readied->config
                                                                        : loadConfig(job.config);
    return job.run(job.request, context, config);
}

// Readies the process, waits for the job's line and runs the job with its own error line. A
// failure to read the line is reported by the caller, with the spare's own --error-detail.
int runStandby() {
    OCIO::SetLoggingLevel(OCIO::LOGGING_LEVEL_NONE);
    const Readied readied = readyForJob();
    std::vector<std::string> words;
    if (!readJobWords(words))
        return 0;
    const CommandWords job = commandWords(std::move(words));
    try {
        const CommandLine line = parseCommandLine(job);
        if (line.kind == LineKind::standby)
            throw Error(failures::notAJobLine).withOption("--standby");
        return runJob(line, &readied);
    } catch (const std::exception&) {
        return reportCurrent(job.errorDetail());
    }
}

} // namespace

int runMain(int argc, const char* const* argv) {
    keepFrameMemoryBetweenFrames();
    // A closed pipe must fail the write, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A crash inside a decoder or OpenColorIO still ends with the input_error line, and a
    // termination signal still removes a half-written output file (or ends a waiting spare).
    installFatalSignalHandlers();
    installTerminationHandlers();
    bool errorDetail = false;
    try {
        const CommandWords words = commandWords(argc, argv);
        errorDetail = words.errorDetail();
        const CommandLine line = parseCommandLine(words);
        isolateStandardStreams();
        if (line.kind == LineKind::standby)
            return runStandby();
        return runJob(line, nullptr);
    } catch (const std::exception&) {
        return reportCurrent(errorDetail);
    }
}

} // namespace huecast
