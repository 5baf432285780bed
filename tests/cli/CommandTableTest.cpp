// The command table is the one list of commands: a command added to it alone is in --version,
// help, the unknown-command answer and the parser, and each command's help and examples are its
// rows'.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "cli/UnknownCommand.h"
#include "cli/VersionLine.h"

#include "CommandLineCases.h"
#include "ExpectError.h"
#include "RunProcess.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace huecast {
namespace {

struct ThrowawayRequest {
    std::string config = "ocio://default";
    JobContext job;
    bool loud = false;
};

constexpr std::array throwawayRows{
    OptionRow<ThrowawayRequest>{"--loud", Arity::flag,
                                [](ThrowawayRequest& r, const std::string&) { r.loud = true; },
                                "say it loud"},
};

const CommandOptions<ThrowawayRequest>& throwawayOptions() {
    static const CommandOptions<ThrowawayRequest> options{
        .word = "throwaway",
        .summary = "exist only in this test",
        .usage = "[--loud]",
        .rows = throwawayRows,
        .unknownWord = &failures::unknownOption,
    };
    return options;
}

int runThrowaway(const ThrowawayRequest& request, const OCIO_NAMESPACE::ConstConfigRcPtr&) {
    return request.loud ? 7 : 8;
}

std::vector<CommandEntry> withThrowaway() {
    std::vector<CommandEntry> table(commandTable().begin(), commandTable().end());
    table.push_back(commandEntry<ThrowawayRequest, throwawayOptions, runThrowaway>());
    return table;
}

CommandLine parse(const std::vector<std::string>& words, std::span<const CommandEntry> table) {
    return parseCommandLine(commandWords(words), table);
}

// Every option word the text names.
std::set<std::string> optionWordsIn(const std::string& text) {
    const std::regex word("--[a-z][a-z0-9-]*");
    std::set<std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word);
         it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    return words;
}

TEST(CommandTable, ACommandAddedToTheTableIsEverywhere) {
    const std::vector<CommandEntry> table = withThrowaway();

    EXPECT_TRUE(versionLine(table).ends_with(",\"compare\",\"throwaway\"]}\n"))
        << versionLine(table);
    EXPECT_NE(programHelp(table).find("\n  throwaway  exist only in this test\n"),
              std::string::npos)
        << programHelp(table);
    EXPECT_NE(programHelp(table).find("\n       huecast throwaway [--loud]\n"), std::string::npos);

    const CommandLine line = parse({"throwaway", "--loud"}, table);
    ASSERT_EQ(line.kind, LineKind::job);
    EXPECT_EQ(line.job.config, "ocio://default");
    EXPECT_EQ(line.job.run(line.job.request, {}, nullptr), 7);
    test::expectError([&] { parse({"throwaway", "--quiet", "x"}, table); },
                      failures::unknownOption);

    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"throwaway", "--help"}, {"help", "throwaway"}}) {
        const CommandLine help = parse(words, table);
        ASSERT_EQ(help.kind, LineKind::help);
        EXPECT_EQ(help.help, "Usage: huecast throwaway [--loud]\n\n"
                             "throwaway: exist only in this test.\n\n"
                             "Options:\n"
                             "  --loud  say it loud\n");
    }

    const Failure& unknown = unknownCommand(table);
    EXPECT_TRUE(std::string_view(unknown.message).ends_with(", compare or throwaway."))
        << unknown.message;
    test::expectError([&] { parse({"nothing"}, table); }, unknown);
    test::expectError([&] { parse({"help", "nothing"}, table); }, unknown);
    // The table without it is untouched.
    EXPECT_EQ(std::string(unknownCommand(commandTable()).message).find("throwaway"),
              std::string::npos);
    test::expectError([&] { parse({"throwaway", "--loud"}, commandTable()); },
                      unknownCommand(commandTable()));
}

// The build's command folders are the table's commands: a folder left out of the table, or a row
// without its folder's library and layer tests, shows here.
TEST(CommandTable, CommandsAreTheBuildsCommandFolders) {
    std::set<std::string> folders;
    std::istringstream layers(HUECAST_COMMAND_LAYERS);
    for (std::string layer; std::getline(layers, layer, ',');)
        folders.insert(layer);
    std::set<std::string> words;
    for (const CommandEntry& command : commandTable())
        words.emplace(command.word);
    EXPECT_EQ(words, folders);
}

TEST(UnknownCommand, OneSentenceNamingEachCommandInOrder) {
    std::vector<CommandEntry> table;
    for (const auto& [word, sentence] : {std::pair{"probe", "Select probe."},
                                         {"convert", "Select probe or convert."},
                                         {"config", "Select probe, convert or config."}}) {
        table.push_back(CommandEntry{.word = word});
        const Failure& failure = unknownCommand(table);
        EXPECT_STREQ(failure.message, sentence);
        EXPECT_EQ(failure.line, test::errorLine("bad_arguments", sentence));
        EXPECT_STREQ(failure.code, "bad_arguments");
        EXPECT_EQ(failure.status, 2);
        // Made once: an Error keeps the row, and its line stays whole.
        EXPECT_EQ(&unknownCommand(table), &failure);
    }
}

// A person reading a command's help learns its words and no other command's.
TEST(CommandTable, EachCommandsHelpNamesExactlyItsWords) {
    for (const CommandEntry& command : commandTable()) {
        SCOPED_TRACE(command.word);
        std::set<std::string> rows;
        for (const OptionText& option : command.options())
            rows.emplace(option.word);
        EXPECT_EQ(optionWordsIn(commandHelp(command)), rows);
        EXPECT_NE(programHelp(commandTable()).find("\n  " + std::string(command.word) + "  "),
                  std::string::npos);
    }
}

// The examples are where the command-line fuzz target starts: each parses, and together they give
// every word of their command.
TEST(CommandTable, ExamplesParseAndUseEveryWord) {
    for (const CommandEntry& command : commandTable()) {
        SCOPED_TRACE(command.word);
        ASSERT_FALSE(command.examples.empty());
        std::set<std::string> used;
        for (const std::string_view example : command.examples) {
            SCOPED_TRACE(example);
            const std::vector<std::string> words = test::lineOf(command, example);
            used.insert(words.begin() + 1, words.end());
            EXPECT_EQ(parse(words, commandTable()).kind, LineKind::job);
        }
        for (const OptionText& option : command.options())
            EXPECT_TRUE(used.contains(std::string(option.word))) << option.word;
    }
}

} // namespace
} // namespace huecast
