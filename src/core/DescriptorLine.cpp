// A byte at a time: a pipe cannot be read ahead and put back, and a line is short.
#include "core/DescriptorLine.h"

#include <cerrno>
#include <unistd.h>

namespace huecast {

std::optional<std::string> readDescriptorLine(int descriptor) {
    std::string line;
    bool any = false;
    for (;;) {
        char ch = 0;
        const ssize_t n = read(descriptor, &ch, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        any = true;
        if (ch == '\n')
            return line;
        line += ch;
    }
    if (!any)
        return std::nullopt;
    return line;
}

} // namespace huecast
