/*
 * Makes a close-on-exec pipe and closes each end at most once, by request or on destruction, since
 * a closed end becomes -1.
 */
#include "Pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace huecast::test {

namespace {

void closeFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

Pipe::Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        read = fds[0];
        write = fds[1];
    }
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

void Pipe::closeRead() { closeFd(read); }

void Pipe::closeWrite() { closeFd(write); }

} // namespace huecast::test
