/* Starts the bundled huecast through the bundle's own dynamic loader. It replaces itself by
 * exec, so the process the parent started becomes huecast: the same process id, descriptors,
 * arguments, environment, signals and exit status. Linked statically: it needs only the
 * kernel, whatever C library the host has. */
#include "core/FailureLine.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* huecast's failure table, of which the launcher writes one entry. */
enum FailureName {
#define HUECAST_FAILURE(name, code, status, message) name,
#include "core/Failures.def"
#undef HUECAST_FAILURE
};

static const struct Failure {
    const char* line;
    size_t size;
    int status;
} failures[] = {
#define HUECAST_FAILURE(name, code, status, message)                                               \
    {HUECAST_FAILURE_LINE(code, message), sizeof HUECAST_FAILURE_LINE(code, message) - 1, status},
#include "core/Failures.def"
#undef HUECAST_FAILURE
};

/* The line huecast writes for a failure it cannot name; here the bundle is damaged. */
static int fail(void) {
    const struct Failure* failure = &failures[cannotProcessInput];
    ssize_t ignored = write(2, failure->line, failure->size);
    (void)ignored;
    return failure->status;
}

/* Joins prefix and a suffix into a fresh buffer; NULL when out of memory. */
static char* join(const char* prefix, const char* suffix) {
    const size_t a = strlen(prefix), b = strlen(suffix);
    char* out = malloc(a + b + 1);
    if (out) {
        memcpy(out, prefix, a);
        memcpy(out + a, suffix, b + 1);
    }
    return out;
}

int main(int argc, char** argv) {
    /* The kernel's own record of this file, after links: bin/huecast in the bundle. */
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return fail();
    self[length] = '\0';
    for (int part = 0; part < 2; ++part) { /* drop "/huecast", then "/bin" */
        char* slash = strrchr(self, '/');
        if (!slash)
            return fail();
        *slash = '\0';
    }

    char* loader = join(self, "/lib/huecast/ld-linux-x86-64.so.2");
    char* program = join(self, "/lib/huecast/huecast");
    char** args = malloc(((size_t)(argc > 0 ? argc : 1) + 5) * sizeof *args);
    if (!loader || !program || !args)
        return fail();
    int n = 0;
    args[n++] = loader;
    /* Libraries come from the bundle alone (each carries $ORIGIN), never the host's cache. */
    args[n++] = "--inhibit-cache";
    args[n++] = "--argv0";
    args[n++] = argc > 0 ? argv[0] : "huecast";
    args[n++] = program;
    for (int i = 1; i < argc; ++i)
        args[n++] = argv[i];
    args[n] = NULL;
    execv(loader, args);
    return fail();
}
