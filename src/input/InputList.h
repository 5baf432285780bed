// The list of inputs of a probe run, read one line at a time from a file or standard input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace huecast {

class InputList {
public:
    // "-" is standard input. Throws cannotReadInputList when the file cannot be opened.
    explicit InputList(const std::string& path);

    // The next line, its bytes as read without the newline; a final line without a newline
    // counts. None at the end of the list. Reads only as far as the line's newline, so a
    // caller that writes one line into a pipe gets it at once. Throws cannotReadInputList when
    // reading fails.
    std::optional<std::string> next();

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    struct FreeBuffer {
        void operator()(char* buffer) const { std::free(buffer); }
    };

    std::unique_ptr<std::FILE, CloseFile> owned_; // null for standard input, which stays open
    std::FILE* file_ = nullptr;
    std::unique_ptr<char, FreeBuffer> buffer_; // getline's, grown to the longest line so far
    size_t capacity_ = 0;
};

} // namespace huecast
