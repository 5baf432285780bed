/*
 * Runs Python scripts and huecast as child processes and turns their exit status and output into
 * gtest expectations. Those expectations are non-fatal, so after a failed run a helper still
 * returns its output or path and the calling test goes on. The files go into the caller's TempDir,
 * and their paths come back as strings that fit straight into a later argument list.
 */
#include "ConfigReader.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

namespace huecast::test {

namespace {

const std::string reader = std::string(HUECAST_SOURCE_DIR) + "/tests/support/config_reader.py";
const std::string menus = std::string(HUECAST_SOURCE_DIR) + "/tests/support/config_menus.py";

ProcessResult runPython(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> argv{"python3", script};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, longRun());
}

} // namespace

ProcessResult runConfigReader(const std::vector<std::string>& args) {
    return runPython(reader, args);
}

void expectConfigReaderAgrees(const std::vector<std::string>& args) {
    const ProcessResult r = runConfigReader(args);
    EXPECT_EQ(r.status, 0) << "config_reader.py " << commandText(args) << "\n" << r.out << r.err;
}

std::string configMenus(const std::vector<std::string>& args) {
    const ProcessResult r = runPython(menus, args);
    EXPECT_EQ(r.status, 0) << "config_menus.py " << commandText(args) << "\n" << r.out << r.err;
    return r.out;
}

std::string huecastLineFile(const TempDir& dir, const std::vector<std::string>& args,
                            std::string* line) {
    const ProcessResult r = runHuecast(args, longRun());
    EXPECT_EQ(r.status, 0) << commandText(args) << ": " << r.err;
    EXPECT_EQ(r.err, "") << commandText(args);
    // The count is shared by all calls in the process, whatever dir they pass, so names run
    // line.1, line.2 and a later call does not overwrite an earlier line.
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
