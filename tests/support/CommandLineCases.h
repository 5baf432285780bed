// Command lines and what the parser makes of them, shared by the parser's unit tests and the
// black-box tests of the built binary.
#pragma once

#include "bake/BakeRequest.h"
#include "cli/CommandLine.h"
#include "compare/CompareRequest.h"
#include "config/ConfigRequest.h"
#include "convert/ConvertRequest.h"
#include "core/Failures.h"
#include "inspect/InspectRequest.h"
#include "probe/ProbeRequest.h"

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace huecast {

// Readable requests in test failure messages.
void PrintTo(const ProbeRequest& request, std::ostream* out);
void PrintTo(const ConvertRequest& request, std::ostream* out);
void PrintTo(const ConfigRequest& request, std::ostream* out);
void PrintTo(const BakeRequest& request, std::ostream* out);
void PrintTo(const InspectRequest& request, std::ostream* out);
void PrintTo(const CompareRequest& request, std::ostream* out);

namespace test {

// A line of huecast's own word (--version, --standby, help), and whether it asks for error detail.
struct OwnWord {
    LineKind kind = LineKind::version;
    bool errorDetail = false;
    bool operator==(const OwnWord&) const = default;
};

// What an accepted line parses to: huecast's own word, or a command's request.
using Parsed = std::variant<OwnWord, ProbeRequest, ConvertRequest, ConfigRequest, BakeRequest,
                            InspectRequest, CompareRequest>;

// Parses the words after the program name as runMain does.
Parsed parseWords(const std::vector<std::string>& words);

struct CommandLineCase {
    std::vector<std::string> words; // after the program name
    // The refusal, or what the accepted line parses to.
    std::variant<const Failure*, Parsed> expected;
    // The line reads as expected only where descriptor 1 is open for writing, as it is for the
    // binary under test.
    bool needsWritableStdout = false;
};

void PrintTo(const CommandLineCase& c, std::ostream* out);

std::vector<CommandLineCase> refusedCommandLines();
std::vector<CommandLineCase> acceptedCommandLines();

// Every option word of every command, with its help line, and the command it belongs to.
struct OptionWord {
    std::string command;
    std::string word;
    std::string help;
};
std::vector<OptionWord> commandOptionWords();

// The command word and the words of one of its lines in the table (an example, its smoke line).
std::vector<std::string> lineOf(const CommandEntry& command, std::string_view line);

// The words every command line may hold, which no command owns.
inline const std::vector<std::string> ownOptionWords{"--error-detail"};

} // namespace test
} // namespace huecast
