// Each command takes only its own request, made here from the parsed line.
#include "cli/Commands.h"

#include "config/ConfigCommand.h"
#include "convert/ConvertDriver.h"
#include "probe/ProbeCommand.h"

#include <stdexcept>

namespace huecast {

namespace {

using Config = OCIO_NAMESPACE::ConstConfigRcPtr;

int probe(const Options& options, const Config& config) {
    return runProbe({options.inputPath, options.inputsFrom, options.firstFrame, options.lastFrame,
                     options.errorDetail, options.detail},
                    config);
}

int convert(const Options& options, const Config& config) {
    runConvert({{options.inputPath, options.firstFrame, options.lastFrame, options.layer,
                 options.stdinSize, options.frameCount, options.srcColorSpace},
                options.outputSize,
                {options.display, options.view, options.lookFile, options.cccid, options.looks},
                {options.outFloatDir, options.yuvFormat, options.dither},
                options.progressFd},
               config);
    return 0;
}

int describeConfig(const Options& options, const Config& config) {
    return runConfig({options.colorSpace, options.check}, config);
}

} // namespace

const std::array<CommandEntry, 3>& commandTable() {
    static constexpr std::array<CommandEntry, 3> table{
        CommandEntry{Command::probe, "probe", probe},
        CommandEntry{Command::convert, "convert", convert},
        CommandEntry{Command::config, "config", describeConfig},
    };
    return table;
}

const CommandEntry& commandEntry(Command command) {
    for (const CommandEntry& entry : commandTable())
        if (entry.command == command)
            return entry;
    throw std::logic_error("a command without a row");
}

} // namespace huecast
