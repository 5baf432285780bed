// Line splitting over a C stream: getline keeps the bytes of a line as they are, NUL included.
#include "input/InputList.h"

#include "core/Error.h"

#include <sys/types.h>

namespace huecast {

InputList::InputList(const std::string& path) {
    if (path == "-") {
        file_ = stdin;
        return;
    }
    owned_.reset(std::fopen(path.c_str(), "re"));
    if (!owned_)
        throw Error(failures::cannotReadInputList);
    file_ = owned_.get();
}

std::optional<std::string> InputList::next() {
    char* buffer = buffer_.release();
    const ssize_t length = getline(&buffer, &capacity_, file_);
    buffer_.reset(buffer);
    if (length < 0) {
        // A directory opens, and fails here with EISDIR.
        if (std::ferror(file_))
            throw Error(failures::cannotReadInputList);
        return std::nullopt;
    }
    auto size = static_cast<size_t>(length);
    if (size > 0 && buffer[size - 1] == '\n')
        --size;
    return std::string(buffer, size);
}

} // namespace huecast
