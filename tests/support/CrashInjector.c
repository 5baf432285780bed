/* Test-only library, preloaded (LD_PRELOAD) into the built huecast by the black-box tests: it
 * makes a C library call that OpenImageIO or OpenEXR makes while reading or writing an image
 * crash for real, so the product's fatal-signal handling is tested without a hook in the product;
 * or it stops the process at that call, so a test acts on it at a known point mid-run.
 *
 * HUECAST_INJECT_FAULT   segv | bus | fpe | ill | abort | overflow: how the call crashes; or
 *                        stop: the process stops (SIGSTOP) and, once continued, makes the call
 * HUECAST_INJECT_ON      read | write: the kind of call that faults (read, pread, fread;
 *                        write, pwrite, fwrite, writev); decompress: every chunk decompression of
 *                        a ZIP-compressed OpenEXR file crashes, on whichever threads the decoder
 *                        runs it (HUECAST_INJECT_DIR, _FILE and _COUNT do not apply)
 * HUECAST_INJECT_DIR     only calls on a descriptor of a file inside this directory count
 *                        (unnamed files too: their /proc link names the directory)
 * HUECAST_INJECT_FILE    only calls on the Nth distinct file there count, from 1 (default 1)
 * HUECAST_INJECT_COUNT   the counted call on that file that faults, from 1 (default 1)
 * HUECAST_INJECT_REPORT  when set, the file that receives the link target of the descriptor the
 *                        faulting call was made on, just before the fault
 * HUECAST_INJECT_NO_TMPFILE  when set, opening an unnamed file (O_TMPFILE) fails with
 *                        EOPNOTSUPP, as on a file system without unnamed files
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

enum { KIND_NONE, KIND_READ, KIND_WRITE, KIND_DECOMPRESS };

static int counted;
static int files;
static char lastFile[4096];

static int injectKind(void) {
    const char* on = getenv("HUECAST_INJECT_ON");
    if (!on || !getenv("HUECAST_INJECT_FAULT"))
        return KIND_NONE;
    if (strcmp(on, "read") == 0)
        return KIND_READ;
    if (strcmp(on, "write") == 0)
        return KIND_WRITE;
    if (strcmp(on, "decompress") == 0)
        return KIND_DECOMPRESS;
    return KIND_NONE;
}

/* Whether descriptor fd is a file inside HUECAST_INJECT_DIR; when it is, its link target is in
 * target. */
static int inWatchedDirectory(int fd, char* target, size_t size) {
    const char* dir = getenv("HUECAST_INJECT_DIR");
    if (!dir || fd < 0)
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, size - 1);
    if (n <= 0)
        return 0;
    target[n] = '\0';
    const size_t length = strlen(dir);
    return strncmp(target, dir, length) == 0 && target[length] == '/';
}

/* Deep enough to run into the guard page of any stack; the base case is never reached. */
static int recurse(volatile char* previous, long depth) {
    volatile char local[1024];
    local[0] = previous[0];
    if (depth < 0)
        return 0;
    return recurse(local, depth + 1) + local[1];
}

static void crash(void) {
    const char* fault = getenv("HUECAST_INJECT_FAULT");
    if (strcmp(fault, "segv") == 0) {
        int* volatile nowhere = NULL;
        *nowhere = 1;
    } else if (strcmp(fault, "bus") == 0) {
        /* A mapped page whose file has gone: touching it is a bus error. */
        FILE* file = tmpfile();
        const long page = sysconf(_SC_PAGESIZE);
        if (file && ftruncate(fileno(file), page) == 0) {
            volatile char* mapped =
                mmap(NULL, (size_t)page, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(file), 0);
            if (mapped != MAP_FAILED && ftruncate(fileno(file), 0) == 0)
                mapped[0] = 1;
        }
    } else if (strcmp(fault, "fpe") == 0) {
        /* Both unknown to the compiler, or 1 / x is computed without dividing. */
        volatile int one = 1, zero = 0;
        volatile int quotient = one / zero;
        (void)quotient;
    } else if (strcmp(fault, "ill") == 0) {
        __builtin_trap();
    } else if (strcmp(fault, "abort") == 0) {
        abort();
    } else if (strcmp(fault, "overflow") == 0) {
        volatile char start = 0;
        recurse(&start, 0);
    }
    /* Whatever went wrong above, the run must not carry on as if nothing had happened. */
    raise(SIGKILL);
}

static int setting(const char* name) {
    const char* value = getenv(name);
    return value ? atoi(value) : 1;
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static void report(const char* target) {
    const char* path = getenv("HUECAST_INJECT_REPORT");
    if (!path)
        return;
    const int fd = REAL(open)(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        REAL(write)(fd, target, strlen(target));
        close(fd);
    }
}

static void maybeCrash(int kind, int fd) {
    char target[4096];
    if (injectKind() != kind || !inWatchedDirectory(fd, target, sizeof target))
        return;
    if (strcmp(target, lastFile) != 0) {
        strcpy(lastFile, target);
        ++files;
        counted = 0;
    }
    if (files == setting("HUECAST_INJECT_FILE") && ++counted == setting("HUECAST_INJECT_COUNT")) {
        report(target);
        if (strcmp(getenv("HUECAST_INJECT_FAULT"), "stop") == 0)
            raise(SIGSTOP);
        else
            crash();
    }
}

ssize_t read(int fd, void* buffer, size_t size) {
    maybeCrash(KIND_READ, fd);
    return REAL(read)(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    maybeCrash(KIND_READ, fd);
    return REAL(pread)(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    maybeCrash(KIND_READ, fd);
    return REAL(pread64)(fd, buffer, size, offset);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    maybeCrash(KIND_READ, fileno(stream));
    return REAL(fread)(buffer, size, count, stream);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    maybeCrash(KIND_WRITE, fd);
    return REAL(write)(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    maybeCrash(KIND_WRITE, fd);
    return REAL(pwrite)(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    maybeCrash(KIND_WRITE, fd);
    return REAL(pwrite64)(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec* vector, int count) {
    maybeCrash(KIND_WRITE, fd);
    return REAL(writev)(fd, vector, count);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    maybeCrash(KIND_WRITE, fileno(stream));
    return REAL(fwrite)(buffer, size, count, stream);
}

static int refusesTmpfile(int flags) {
    if ((flags & O_TMPFILE) != O_TMPFILE || !getenv("HUECAST_INJECT_NO_TMPFILE"))
        return 0;
    errno = EOPNOTSUPP;
    return 1;
}

static mode_t modeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return refusesTmpfile(flags) ? -1 : REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return refusesTmpfile(flags) ? -1 : REAL(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return refusesTmpfile(flags) ? -1 : REAL(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return refusesTmpfile(flags) ? -1 : REAL(openat64)(dirfd, path, flags, mode);
}

/* OpenEXR's ZIP decompression calls into libdeflate once per chunk. */
struct libdeflate_decompressor;
int libdeflate_zlib_decompress_ex(struct libdeflate_decompressor* decompressor, const void* in,
                                  size_t inSize, void* out, size_t outSize, size_t* inUsed,
                                  size_t* outUsed) {
    if (injectKind() == KIND_DECOMPRESS)
        crash();
    return REAL(libdeflate_zlib_decompress_ex)(decompressor, in, inSize, out, outSize, inUsed,
                                               outUsed);
}
