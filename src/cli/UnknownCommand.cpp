// The sentence is built from the table, so that a new command cannot be left out of it.
#include "cli/UnknownCommand.h"

#include "core/FailureLine.h"

#include <map>
#include <memory>
#include <mutex>

namespace huecast {

namespace {

struct BuiltFailure {
    std::string message;
    std::string line;
    Failure failure;
};

} // namespace

std::string selectCommandSentence(std::span<const CommandEntry> table) {
    std::string sentence = "Select";
    for (size_t i = 0; i < table.size(); ++i) {
        sentence += i == 0 ? " " : i + 1 == table.size() ? " or " : ", ";
        sentence += table[i].word;
    }
    return sentence + '.';
}

const Failure& unknownCommand(std::span<const CommandEntry> table) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<BuiltFailure>, std::less<>> built;
    std::string message = selectCommandSentence(table);
    const std::lock_guard lock(mutex);
    std::unique_ptr<BuiltFailure>& entry = built[message];
    if (!entry) {
        entry = std::make_unique<BuiltFailure>();
        // The line as HUECAST_FAILURE_LINE joins it; command words need no escaping.
        constexpr const char* code = "bad_arguments";
        std::string line = HUECAST_FAILURE_LINE("\x01", "\x02");
        line.replace(line.find('\x01'), 1, code);
        line.replace(line.find('\x02'), 1, message);
        entry->line = std::move(line);
        entry->message = std::move(message);
        entry->failure = {code, 2, entry->message.c_str(), entry->line};
    }
    return entry->failure;
}

} // namespace huecast
