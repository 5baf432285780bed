// Runs the schema checker on outputs written to a temporary directory.
#include "SchemaVerdicts.h"

#include "Fixtures.h"
#include "RunProcess.h"
#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace huecast::test {

std::vector<std::string> schemaVerdicts(const std::string& schema,
                                        const std::vector<std::string>& outputs) {
    const std::string sourceDir = HUECAST_SOURCE_DIR;
    TempDir dir;
    std::vector<std::string> argv{"python3", sourceDir + "/tests/support/check_json_lines.py",
                                  sourceDir + "/schemas/" + schema + ".schema.json"};
    for (size_t i = 0; i < outputs.size(); ++i) {
        argv.push_back((dir / ("output." + std::to_string(i))).string());
        writeText(argv.back(), outputs[i]);
    }
    const ProcessResult check = runProgram(argv);
    // 0: all valid, 1: some invalid; anything else means the check itself did not run.
    if (check.status != 0 && check.status != 1) {
        ADD_FAILURE() << "the schema check failed to run: " << check.err;
        return {};
    }
    const std::vector<std::string> lines = linesOf(check.out);
    EXPECT_EQ(lines.size(), outputs.size()) << check.err;
    return lines;
}

} // namespace huecast::test
