// Single files and numbered sequences (%d or %0Nd) with optional frame ranges.
#include "input/InputSet.h"

#include "core/Error.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>
// GCC's sanitizer builds report a false "maybe uninitialized" inside std::regex's own automaton.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;

namespace huecast {

namespace {

// Resolves an input path to a list of frame files sorted by number. A path that is an existing
// file stands for itself; otherwise its file name is split around a placeholder and every name in
// the directory is tested against the two halves. Since a number has just one accepted spelling,
// no two files can claim the same frame, and the gap checks, which rely on sorted and distinct
// numbers, can work by counting.
const std::regex& placeholder() {
    // Group 1 is the width, 1 to 99, and is unmatched for a plain %d. A width without the leading
    // zero, as in %4d, is not a placeholder.
    static const std::regex expression("%(?:0([1-9][0-9]?))?d");
    return expression;
}

// A path the file system cannot even look up (a name longer than it allows, a directory on the
// way that is a file or cannot be searched) is no regular file; why goes into error.
bool isRegularFile(const fs::path& path, std::error_code& error) {
    const fs::file_status status = fs::status(path, error);
    if (error == std::errc::no_such_file_or_directory)
        error.clear();
    return !error && status.type() == fs::file_type::regular;
}

InputSet resolveSingleFile(const InputRequest& request, const std::error_code& lookup) {
    if (request.firstFrame)
        throw Error(failures::rangeWithoutSequence);
    std::error_code error = lookup;
    if (!isRegularFile(request.path, error)) {
        Error failure(failures::cannotOpenInput);
        failure.withPath(request.path);
        if (error)
            failure.withLibrary(error.message());
        throw failure;
    }
    return {InputFrame{0, request.path}};
}

// The directory of a sequence, listed; a directory that is missing or not one has no frames,
// one that cannot be read is an input that cannot be opened.
std::vector<fs::directory_entry> listSequenceDirectory(const fs::path& directory,
                                                       const InputRequest& request) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator entry(directory, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
        entries.push_back(*entry);
    if (!error)
        return entries;
    const bool missing =
        error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    throw Error(missing ? failures::noMatchingFrames : failures::cannotOpenInput)
        .withPath(request.path)
        .withLibrary(error.message());
}

} // namespace

std::string canonicalFrameText(int32_t value, int width) {
    std::string text = std::to_string(value);
    const size_t digitsAt = value < 0 ? 1 : 0;
    // The width counts the minus sign, and zeros go after it: with width 4, 7 gives 0007 and -7
    // gives -007. Longer numbers are not cut, so 12345 stays as it is.
    if (text.size() < static_cast<size_t>(width))
        text.insert(digitsAt, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

std::optional<SequencePattern> parseSequencePattern(const std::string& fileName) {
    std::smatch match;
    if (!std::regex_search(fileName, match, placeholder()))
        return std::nullopt;
    SequencePattern pattern{match.prefix().str(), match.suffix().str(), 0};
    // The search finds the leftmost placeholder, so a second one can only be in the suffix.
    if (std::regex_search(pattern.suffix, placeholder()))
        throw Error(failures::severalFrameNumbers);
    if (match[1].matched)
        pattern.width = std::stoi(match[1].str());
    return pattern;
}

std::optional<int32_t> matchFrameName(const SequencePattern& pattern, std::string_view name) {
    const auto& [prefix, suffix, width] = pattern;
    // The <= demands at least one character between prefix and suffix and keeps the two from
    // overlapping in a short name.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, 10);
    // Comparing with the canonical text rejects other spellings of a number: 007 under %d, 12
    // under %04d, or -0. Numbers beyond 32 bits already fail in from_chars.
    if (ec != std::errc() || ptr != end || digits != canonicalFrameText(value, width))
        return std::nullopt;
    return value;
}

namespace {

// The files found for the request, in frame order, within its range when it has one; gaps are
// not looked for.
InputSet findFrames(const InputRequest& request) {
    const fs::path input(request.path);
    const std::string name = input.filename().string();
    std::error_code lookup;
    if (isRegularFile(input, lookup))
        return resolveSingleFile(request, lookup);
    const std::optional<SequencePattern> pattern = parseSequencePattern(name);
    if (!pattern)
        return resolveSingleFile(request, lookup);

    fs::path directory = input.parent_path();
    if (directory.empty())
        directory = ".";

    InputSet frames;
    for (const fs::directory_entry& entry : listSequenceDirectory(directory, request)) {
        const std::string entryName = entry.path().filename().string();
        const std::optional<int32_t> value = matchFrameName(*pattern, entryName);
        if (!value)
            continue;
        if (request.firstFrame && (*value < *request.firstFrame || *value > *request.lastFrame))
            continue;
        std::error_code unreadable; // a frame that cannot be looked at is no frame
        if (!entry.is_regular_file(unreadable) || unreadable)
            continue;
        frames.push_back({*value, (directory / entryName).string()});
    }
    if (frames.empty())
        throw Error(failures::noMatchingFrames).withPath(request.path);

    std::sort(frames.begin(), frames.end(), [](const InputFrame& a, const InputFrame& b) {
        return a.frameNumber < b.frameNumber;
    });
    return frames;
}

} // namespace

InputSet resolveInput(const InputRequest& request) {
    InputSet frames = findFrames(request);
    if (request.firstFrame || !request.gapsAllowed) {
        const int64_t start = request.firstFrame.value_or(frames.front().frameNumber);
        const int64_t end = request.lastFrame.value_or(frames.back().frameNumber);
        if (end - start + 1 != static_cast<int64_t>(frames.size())) {
            // The first number the sorted frames skip.
            int64_t missing = start;
            for (const InputFrame& frame : frames) {
                if (frame.frameNumber != missing)
                    break;
                ++missing;
            }
            throw Error(failures::missingFrame).withPath(request.path).withFrame(missing);
        }
    }
    return frames;
}

FrameSpan resolveFrameSpan(const InputRequest& request) {
    InputSet frames = findFrames(request);
    const int64_t first = request.firstFrame.value_or(frames.front().frameNumber);
    const int64_t last = request.lastFrame.value_or(frames.back().frameNumber);
    return {std::move(frames), first, last};
}

MissingFrames findMissingFrames(const InputSet& frames, size_t limit) {
    MissingFrames missing;
    // The frames are sorted and distinct; 64 bits hold any distance between two 32-bit numbers.
    for (size_t i = 1; i < frames.size(); ++i) {
        const int64_t after = frames[i - 1].frameNumber;
        const int64_t next = frames[i].frameNumber;
        // The count comes from the distance, so the loop below can stop at the limit. Frames 1, 4
        // and 9 with limit 3 give a count of 2 + 4 = 6 and the numbers 2, 3 and 5.
        missing.count += next - after - 1;
        for (int64_t n = after + 1; n < next && missing.first.size() < limit; ++n)
            missing.first.push_back(static_cast<int32_t>(n));
    }
    return missing;
}

} // namespace huecast
