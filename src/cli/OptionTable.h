// The option words of every command: whether each takes a value and which commands accept it.
#pragma once

#include "cli/Options.h"

#include <array>
#include <string_view>

namespace huecast {

enum class Option {
    json,
    noDither,
    check,
    first,
    last,
    input,
    stdinFloat,
    frames,
    size,
    progressFd,
    layer,
    src,
    config,
    display,
    view,
    look,
    lookFile,
    cccid,
    outFloat,
    outYuv,
    yuvFormat,
    colorSpace,
    inputsFrom,
    errorDetail,
    detail,
};

// A flag stands alone; any other option takes the next word as its value.
enum class Arity { flag, value };

// The commands that accept an option, as a set. inputPlace: only in the place of probe's input,
// right after the command word; an option loop never accepts it.
namespace by {
constexpr unsigned command(Command c) { return 1u << static_cast<unsigned>(c); }
inline constexpr unsigned probe = command(Command::probe);
inline constexpr unsigned convert = command(Command::convert);
inline constexpr unsigned config = command(Command::config);
inline constexpr unsigned inputPlace = 1u << 8;
// Anywhere on any command line, --version's included; taken out before the words are read.
inline constexpr unsigned anywhere = 1u << 9;
} // namespace by

struct OptionSpec {
    Option option;
    std::string_view word;
    Arity arity;
    unsigned acceptedBy;

    constexpr bool accepts(Command command) const {
        return (acceptedBy & by::command(command)) != 0;
    }
};

inline constexpr std::array optionTable{
    OptionSpec{Option::json, "--json", Arity::flag, by::probe | by::config},
    OptionSpec{Option::noDither, "--no-dither", Arity::flag, by::convert},
    OptionSpec{Option::check, "--check", Arity::flag, by::config},
    OptionSpec{Option::detail, "--detail", Arity::flag, by::probe},
    OptionSpec{Option::first, "--first", Arity::value, by::probe | by::convert},
    OptionSpec{Option::last, "--last", Arity::value, by::probe | by::convert},
    OptionSpec{Option::input, "--input", Arity::value, by::convert},
    OptionSpec{Option::stdinFloat, "--stdin-float", Arity::value, by::convert},
    OptionSpec{Option::frames, "--frames", Arity::value, by::convert},
    OptionSpec{Option::size, "--size", Arity::value, by::convert},
    OptionSpec{Option::progressFd, "--progress-fd", Arity::value, by::convert},
    OptionSpec{Option::layer, "--layer", Arity::value, by::convert},
    OptionSpec{Option::src, "--src", Arity::value, by::convert},
    OptionSpec{Option::config, "--config", Arity::value, by::probe | by::convert | by::config},
    OptionSpec{Option::display, "--display", Arity::value, by::convert},
    OptionSpec{Option::view, "--view", Arity::value, by::convert},
    OptionSpec{Option::look, "--look", Arity::value, by::convert},
    OptionSpec{Option::lookFile, "--look-file", Arity::value, by::convert},
    OptionSpec{Option::cccid, "--cccid", Arity::value, by::convert},
    OptionSpec{Option::outFloat, "--out-float", Arity::value, by::convert},
    // Its one value is "-", standard output.
    OptionSpec{Option::outYuv, "--out-yuv", Arity::value, by::convert},
    OptionSpec{Option::yuvFormat, "--yuv-format", Arity::value, by::convert},
    OptionSpec{Option::colorSpace, "--colorspace", Arity::value, by::config},
    // Its value names the list of inputs to probe, "-" for standard input.
    OptionSpec{Option::inputsFrom, "--inputs-from", Arity::value, by::inputPlace},
    // Adds what is known of a failure to its error line.
    OptionSpec{Option::errorDetail, "--error-detail", Arity::flag, by::anywhere},
};

// The entry for a word that the command accepts, or null.
constexpr const OptionSpec* findOption(std::string_view word, Command command) {
    for (const OptionSpec& spec : optionTable)
        if (spec.word == word && spec.accepts(command))
            return &spec;
    return nullptr;
}

// Whether the word, standing where probe's input stands, selects the list of inputs.
constexpr bool selectsInputList(std::string_view word) {
    for (const OptionSpec& spec : optionTable)
        if (spec.word == word && spec.acceptedBy == by::inputPlace)
            return true;
    return false;
}

constexpr std::string_view optionWord(Option option) {
    for (const OptionSpec& spec : optionTable)
        if (spec.option == option)
            return spec.word;
    return {};
}

} // namespace huecast
