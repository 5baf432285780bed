// Both ends of a pipe, closed when the object goes.
#pragma once

namespace huecast::test {

// Both ends are close-on-exec, so that a child started meanwhile by another test thread does not
// keep them open and hide the end of the stream.
struct Pipe {
    int read = -1; // -1 when the pipe could not be made
    int write = -1;
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead();
    void closeWrite();
};

} // namespace huecast::test
