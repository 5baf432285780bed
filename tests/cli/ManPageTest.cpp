// The manual page: it formats without a warning, and its option entries and diagnostics match the
// option table and the failure table.
#include "core/Error.h"
#include "core/Failures.h"

#include "CommandLineCases.h"

#include "TempDir.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace huecast {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = HUECAST_SOURCE_DIR;
const fs::path manPage = sourceDir / "doc" / "huecast.1";

struct CommandResult {
    int status = -1; // exit status, or -1 when the command did not exit normally
    std::string out;
};

CommandResult runShell(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, count);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// With -z nothing is printed but the diagnostics, so the output is exactly the warnings.
CommandResult groffWarnings(const fs::path& page, const std::string& device) {
    return runShell("groff -ww -z -man " + device + " " + shellQuote(page.string()) + " 2>&1");
}

// Plain text: no escape sequences and no overstriking, so words can be searched as written.
std::string renderPlain(const fs::path& page) {
    const CommandResult result =
        runShell("groff -man -Tascii -P-c -P-b -P-u " + shellQuote(page.string()) + " 2>/dev/null");
    EXPECT_EQ(result.status, 0) << "groff could not render " << page;
    return result.out;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class Form { roff, rendered };

// The lines of one section, up to the next heading. A heading is an .SH line in roff source, and
// any line that starts in the first column in rendered text.
std::vector<std::string> sectionLines(const std::vector<std::string>& lines,
                                      const std::string& heading, Form form) {
    const auto isHeading = [form](const std::string& line) {
        return form == Form::roff ? line.starts_with(".SH ") : !line.empty() && line[0] != ' ';
    };
    const std::string wanted = form == Form::roff ? ".SH " + heading : heading;
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines) {
        if (isHeading(line)) {
            if (inside)
                break;
            inside = line == wanted;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

std::string refusal(const std::vector<std::string>& words) {
    try {
        test::parseWords(words);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// Whether the word, in the place of probe's input, names the list of inputs.
bool namesInputList(const std::string& word) {
    try {
        return !std::get<ProbeRequest>(test::parseWords({"probe", word, "-", "--json"}))
                    .inputsFrom.empty();
    } catch (const Error&) {
        return false;
    }
}

// An option of either command: given a value, the parser may refuse the line for another reason,
// but does not call the word unknown. "-" is the one value --out-yuv takes.
bool parserAcceptsOption(const std::string& word) {
    return refusal({"convert", word, "-"}) != "Unknown option or output mode." ||
           refusal({"probe", "in.exr", word, "-"}) != "Unknown probe option." ||
           refusal({"config", word, "-"}) != "Unknown config option." ||
           refusal({"bake", word, "-"}) != "Unknown bake option." ||
           refusal({"inspect", "in.exr", word, "-"}) != "Unknown inspect option." ||
           refusal({"compare", "a.exr", "b.exr", word, "-"}) != "Unknown compare option." ||
           namesInputList(word);
}

// The option of each .TP/.TQ entry in OPTIONS, as its roff tag spells it ("\-\-look\-file").
std::set<std::string> optionTagsInPage(const std::vector<std::string>& roffLines) {
    const std::vector<std::string> options = sectionLines(roffLines, "OPTIONS", Form::roff);
    const std::regex tag(R"re(^\.(?:B|BI|BR) "?((?:\\-|[a-z0-9])+))re");
    std::set<std::string> tags;
    for (size_t i = 1; i < options.size(); ++i) {
        std::smatch match;
        if ((options[i - 1] == ".TP" || options[i - 1] == ".TQ") &&
            std::regex_search(options[i], match, tag))
            tags.insert(match[1].str());
    }
    return tags;
}

std::string roffEscapedHyphens(const std::string& word) {
    std::string escaped;
    for (const char ch : word)
        escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
    return escaped;
}

// What a holds and b lacks.
std::set<std::string> without(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> rest;
    for (const std::string& item : a)
        if (!b.contains(item))
            rest.insert(item);
    return rest;
}

struct Diagnostic {
    int status = 0;
    std::set<std::string> messages;
};

using Diagnostics = std::map<std::string, Diagnostic>; // by error code

void addDiagnostic(Diagnostics& all, const std::string& code, int status,
                   const std::string& message) {
    Diagnostic& d = all[code];
    EXPECT_TRUE(d.status == 0 || d.status == status) << code << " has two statuses";
    d.status = status;
    d.messages.insert(message);
}

// Every message the program can print, with its code and status: the failure table.
Diagnostics diagnosticsInTable() {
    Diagnostics all;
    for (const Failure* failure : failures::all)
        addDiagnostic(all, failure->code, failure->status, failure->message);
    return all;
}

// The DIAGNOSTICS list of the rendered page: a "code (status N)" line, then its messages one a
// line, indented deeper; the first line back at the code's indent ends the list entry.
Diagnostics diagnosticsInPage(const std::vector<std::string>& renderedLines) {
    const std::regex header(R"re(^( +)([a-z_]+) \(status (\d+)\)$)re");
    Diagnostics all;
    std::string code;
    size_t codeIndent = 0;
    for (const std::string& line : sectionLines(renderedLines, "DIAGNOSTICS", Form::rendered)) {
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        std::smatch match;
        if (std::regex_match(line, match, header)) {
            code = match[2].str();
            codeIndent = indent;
            all[code].status = std::stoi(match[3].str());
        } else if (!code.empty() && indent > codeIndent) {
            all[code].messages.insert(line.substr(indent));
        } else {
            code.clear();
        }
    }
    return all;
}

class ManPageFormats : public ::testing::TestWithParam<const char*> {};

std::string deviceName(const ::testing::TestParamInfo<const char*>& info) {
    const std::string device = info.param;
    return device.empty() ? "default" : device.substr(2);
}

TEST_P(ManPageFormats, WithoutWarnings) {
    ASSERT_TRUE(fs::exists(manPage)) << manPage;
    const CommandResult result = groffWarnings(manPage, GetParam());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

// The typesetter's default device, and the two that man uses on a terminal.
INSTANTIATE_TEST_SUITE_P(Devices, ManPageFormats, ::testing::Values("", "-Tutf8", "-Tascii"),
                         deviceName);

TEST(ManPage, WarningCheckSeesBrokenRoff) {
    const test::TempDir dir;
    const fs::path page = dir / "broken.1";
    std::ofstream(page) << ".TH broken 1\n.SH NAME\nbroken \\- a page\n.XY undefined macro\n";
    const CommandResult result = groffWarnings(page, "");
    EXPECT_NE(result.out.find("XY"), std::string::npos) << result.out;
}

TEST(ManPage, HasAnEntryForEveryOptionTheParserAccepts) {
    ASSERT_FALSE(parserAcceptsOption("--no-such-option")) << "the acceptance probe cannot refuse";

    std::set<std::string> words(test::ownOptionWords.begin(), test::ownOptionWords.end());
    for (const test::OptionWord& option : test::commandOptionWords())
        words.insert(option.word);
    std::set<std::string> expectedTags;
    for (const std::string& word : words) {
        EXPECT_TRUE(parserAcceptsOption(word)) << word << " is in the table, not accepted";
        expectedTags.insert(roffEscapedHyphens(word));
    }
    // Tags spell every hyphen \- so that the page shows and searches as the command line is typed.
    const std::set<std::string> pageTags = optionTagsInPage(test::linesOf(readFile(manPage)));
    EXPECT_EQ(without(expectedTags, pageTags), std::set<std::string>{})
        << "accepted options without an entry";
    EXPECT_EQ(without(pageTags, expectedTags), std::set<std::string>{})
        << "entries for options the parser does not take";
}

TEST(ManPage, ListsEveryErrorMessageUnderItsCodeAndStatus) {
    Diagnostics source = diagnosticsInTable();
    Diagnostics page = diagnosticsInPage(test::linesOf(renderPlain(manPage)));
    std::set<std::string> codes;
    for (const auto& [code, d] : source)
        codes.insert(code);
    for (const auto& [code, d] : page)
        codes.insert(code);
    for (const std::string& code : codes) {
        const Diagnostic& listed = page[code];
        const Diagnostic& raised = source[code];
        EXPECT_EQ(listed.status, raised.status) << code;
        EXPECT_EQ(without(raised.messages, listed.messages), std::set<std::string>{})
            << code << ": messages missing from the page";
        EXPECT_EQ(without(listed.messages, raised.messages), std::set<std::string>{})
            << code << ": messages the program never writes";
    }
}

} // namespace
} // namespace huecast
