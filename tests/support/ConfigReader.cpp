#include "ConfigReader.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace huecast::test {

namespace {

const std::string reader = std::string(HUECAST_SOURCE_DIR) + "/tests/support/config_reader.py";

} // namespace

ProcessResult runConfigReader(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"python3", reader};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.timeLimit = std::chrono::seconds(120);
    return runProgram(argv, options);
}

void expectConfigReaderAgrees(const std::vector<std::string>& args) {
    const ProcessResult r = runConfigReader(args);
    EXPECT_EQ(r.status, 0) << "config_reader.py " << commandText(args) << "\n" << r.out << r.err;
}

std::string huecastLineFile(const TempDir& dir, const std::vector<std::string>& args,
                            std::string* line) {
    ProcessOptions options;
    options.timeLimit = std::chrono::seconds(120);
    const ProcessResult r = runHuecast(args, options);
    EXPECT_EQ(r.status, 0) << commandText(args) << ": " << r.err;
    EXPECT_EQ(r.err, "") << commandText(args);
    static int count = 0;
    const std::string path = (dir / ("line." + std::to_string(++count))).string();
    writeText(path, r.out);
    if (line)
        *line = r.out;
    return path;
}

std::string writeConfig(const TempDir& dir, const std::string& name, const char* text) {
    const std::string path = (dir / name).string();
    writeText(path, text);
    return path;
}

} // namespace huecast::test
