// Checks on the runs of black-box tests, of huecast and of the programs that read its output.
#pragma once

#include "RunProcess.h"

#include <string>
#include <vector>

namespace huecast::test {

// The run exited with status 0, no signal and nothing on standard error; what names the run in
// the messages.
void expectSuccess(const ProcessResult& result, const std::string& what = {});

// Runs huecast with args twice, its standard output closed and then a pipe whose reader is gone:
// each run must end with the output_error line and status 3, by itself rather than by a signal.
void expectOutputErrorWhenStdoutIsLost(const std::vector<std::string>& args);

// `huecast probe INPUT --json` with extra words after it.
ProcessResult probe(const std::string& input, const std::vector<std::string>& extra = {});

// The progress lines of frames 1 to done of a run of total frames.
std::string progressLines(int done, int total);

// What another program writes on standard output; a run that fails fails the test.
std::string toolOutput(const std::vector<std::string>& argv,
                       const std::string& workingDirectory = {},
                       const std::vector<std::string>& environment = {});

// Why a test needing these programs (ffmpeg, ffprobe) cannot run: "NAME is not on PATH" for the
// first one missing, empty when all are there.
std::string missingPrograms(const std::vector<std::string>& names);

} // namespace huecast::test
