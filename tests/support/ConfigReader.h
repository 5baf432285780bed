// tests/support/config_reader.py and config_menus.py, the colour library's Python bindings'
// reading of colour configurations, and the files their comparisons take.
#pragma once

#include "RunProcess.h"
#include "TempDir.h"

#include <string>
#include <vector>

namespace huecast::test {

// config_reader.py with args. Status 0: it agrees, 1: it does not (its output says where),
// anything else: the reading itself failed.
ProcessResult runConfigReader(const std::vector<std::string>& args);

void expectConfigReaderAgrees(const std::vector<std::string>& args);

// What config_menus.py with args prints (convert's default display and view, a stream's signal),
// once it has succeeded; a failure, or a difference it reports (same-order), fails the test.
std::string configMenus(const std::vector<std::string>& args);

// Runs huecast with args, expects one successful line and keeps it in a new file of dir, whose
// path it returns; line, when given, receives it too.
std::string huecastLineFile(const TempDir& dir, const std::vector<std::string>& args,
                            std::string* line = nullptr);

// Writes a configuration's text as the file name in dir and returns its path.
std::string writeConfig(const TempDir& dir, const std::string& name, const char* text);

} // namespace huecast::test
