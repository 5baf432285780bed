// A pipe is looked into by duplicating what it holds into a private pipe (tee), a socket by
// peeking, a regular file by reading and seeking back; then exactly the line's bytes are taken.
// Anything else is read a byte at a time: it cannot be read ahead and put back.
#include "core/DescriptorLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace huecast {

namespace {

constexpr size_t blockSize = 64 * 1024;

// What the descriptor is, for how it can be looked into.
enum class Kind { pipe, socket, file, other };

Kind kindOf(int descriptor) {
    struct stat status{};
    if (fstat(descriptor, &status) != 0)
        return Kind::other;
    if (S_ISFIFO(status.st_mode))
        return Kind::pipe;
    if (S_ISSOCK(status.st_mode))
        return Kind::socket;
    if (S_ISREG(status.st_mode))
        return Kind::file;
    return Kind::other;
}

ssize_t retried(const auto& call) {
    ssize_t n = 0;
    do {
        n = call();
    } while (n < 0 && errno == EINTR);
    return n;
}

// Takes n bytes that are known to be there.
bool take(int descriptor, size_t n) {
    char buffer[4096];
    while (n > 0) {
        const ssize_t got =
            retried([&] { return read(descriptor, buffer, std::min(n, sizeof buffer)); });
        if (got <= 0)
            return false;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// Looks at what the descriptor holds next without taking it, up to size bytes: their count, 0 at
// the end of input, -1 on an error.
class Peek {
public:
    Peek(int descriptor, Kind kind) : descriptor_(descriptor), kind_(kind) {
        if (kind_ == Kind::pipe && pipe2(private_, O_CLOEXEC) != 0)
            kind_ = Kind::other;
    }
    ~Peek() {
        if (private_[0] >= 0) {
            close(private_[0]);
            close(private_[1]);
        }
    }
    Peek(const Peek&) = delete;
    Peek& operator=(const Peek&) = delete;

    ssize_t look(char* buffer, size_t size) {
        switch (kind_) {
        case Kind::pipe: {
            // Waits for the writer in poll, which every runtime takes for a blocking wait (a
            // thread sanitizer delivers a signal that arrives there; inside a tee it would wait
            // for the tee to end). Then tee takes all there is: the private pipe is empty.
            pollfd ready{.fd = descriptor_, .events = POLLIN, .revents = 0};
            if (retried([&] { return static_cast<ssize_t>(poll(&ready, 1, -1)); }) < 0)
                return -1;
            const ssize_t n = retried([&] { return tee(descriptor_, private_[1], size, 0); });
            if (n < 0 && errno == EINVAL) {
                // No pipe the kernel can tee after all: a byte at a time, then.
                kind_ = Kind::other;
                break;
            }
            if (n <= 0)
                return n;
            size_t got = 0;
            while (got < static_cast<size_t>(n)) {
                const ssize_t r = retried(
                    [&] { return read(private_[0], buffer + got, static_cast<size_t>(n) - got); });
                if (r <= 0)
                    return -1;
                got += static_cast<size_t>(r);
            }
            return n;
        }
        case Kind::socket:
            return retried([&] { return recv(descriptor_, buffer, size, MSG_PEEK); });
        case Kind::file: {
            const ssize_t n = retried([&] { return read(descriptor_, buffer, size); });
            if (n > 0 && lseek(descriptor_, -n, SEEK_CUR) < 0)
                return -1;
            return n;
        }
        case Kind::other:
            break;
        }
        return retried([&] { return read(descriptor_, buffer, 1); }); // taken at once
    }

    // Takes the first n bytes of what look saw.
    bool taken(size_t n) {
        if (kind_ == Kind::other)
            return true;
        if (kind_ == Kind::file)
            return lseek(descriptor_, static_cast<off_t>(n), SEEK_CUR) >= 0;
        return take(descriptor_, n);
    }

private:
    int descriptor_;
    Kind kind_;
    int private_[2] = {-1, -1};
};

} // namespace

DescriptorLine readDescriptorLine(int descriptor, size_t limit) {
    DescriptorLine line;
    Peek peek(descriptor, kindOf(descriptor));
    std::string block(blockSize, '\0');
    for (;;) {
        const size_t room = std::min(blockSize, limit - line.text.size() + 1);
        const ssize_t n = peek.look(block.data(), room);
        if (n <= 0)
            return line;
        line.any = true;
        const auto seen = static_cast<size_t>(n);
        const char* newline = static_cast<const char*>(std::memchr(block.data(), '\n', seen));
        const size_t length = newline ? static_cast<size_t>(newline - block.data()) : seen;
        if (line.text.size() + length > limit) {
            line.text.clear();
            line.tooLong = true;
            return line;
        }
        line.text.append(block.data(), length);
        if (!peek.taken(newline ? length + 1 : length))
            return line;
        if (newline)
            return line;
    }
}

} // namespace huecast
