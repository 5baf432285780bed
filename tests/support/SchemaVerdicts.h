// Whole outputs of huecast checked against the JSON Schemas in schemas/ by an independent
// draft 2020-12 validator (tests/support/check_json_lines.py, python3-jsonschema).
#pragma once

#include <string>
#include <vector>

namespace huecast::test {

// One verdict per output, in order: "valid" or "invalid: " and the first problem. Every output is
// a whole stream (all its lines), checked line by line against schemas/SCHEMA.schema.json. Adds a
// test failure, and returns no verdicts, when the check itself cannot run.
std::vector<std::string> schemaVerdicts(const std::string& schema,
                                        const std::vector<std::string>& outputs);

} // namespace huecast::test
