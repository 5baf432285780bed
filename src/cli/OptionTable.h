// The option words of both commands: whether each takes a value and which commands accept it.
#pragma once

#include "core/Options.h"

#include <array>
#include <string_view>

namespace huecast {

enum class Option {
    json,
    noDither,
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
    lookFile,
    cccid,
    outFloat,
    outYuv,
    inputsFrom,
};

// A flag stands alone; any other option takes the next word as its value.
enum class Arity { flag, value };
// probeInputPlace: only in the place of probe's input, right after the command word; an option
// loop never accepts it.
enum class AcceptedBy { probe, convert, both, probeInputPlace };

struct OptionSpec {
    Option option;
    std::string_view word;
    Arity arity;
    AcceptedBy acceptedBy;

    constexpr bool accepts(Command command) const {
        if (acceptedBy == AcceptedBy::probeInputPlace)
            return false;
        return acceptedBy == AcceptedBy::both ||
               (acceptedBy == AcceptedBy::probe) == (command == Command::probe);
    }
};

inline constexpr std::array optionTable{
    OptionSpec{Option::json, "--json", Arity::flag, AcceptedBy::probe},
    OptionSpec{Option::noDither, "--no-dither", Arity::flag, AcceptedBy::convert},
    OptionSpec{Option::first, "--first", Arity::value, AcceptedBy::both},
    OptionSpec{Option::last, "--last", Arity::value, AcceptedBy::both},
    OptionSpec{Option::input, "--input", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::stdinFloat, "--stdin-float", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::frames, "--frames", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::size, "--size", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::progressFd, "--progress-fd", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::layer, "--layer", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::src, "--src", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::config, "--config", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::display, "--display", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::view, "--view", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::lookFile, "--look-file", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::cccid, "--cccid", Arity::value, AcceptedBy::convert},
    OptionSpec{Option::outFloat, "--out-float", Arity::value, AcceptedBy::convert},
    // Its one value is "-", standard output.
    OptionSpec{Option::outYuv, "--out-yuv", Arity::value, AcceptedBy::convert},
    // Its value names the list of inputs to probe, "-" for standard input.
    OptionSpec{Option::inputsFrom, "--inputs-from", Arity::value, AcceptedBy::probeInputPlace},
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
        if (spec.word == word && spec.acceptedBy == AcceptedBy::probeInputPlace)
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
