/* Test-only library, preloaded (LD_PRELOAD) into huecast to show how many threads a run has on a
 * machine of any size: it can make the C library report more processors than this machine has
 * (a large farm node), and it records the largest number of threads the process ever had alive
 * at once, the main thread included.
 *
 * HUECAST_CENSUS_PROCESSORS  when set, get_nprocs, get_nprocs_conf and sysconf's processor counts
 *                            answer this number (what std::thread::hardware_concurrency and the
 *                            libraries' defaults are built on); the affinity mask is left alone
 * HUECAST_CENSUS_LOG         when set, a process that started at least one thread appends
 *                            "NAME PID PEAK\n" to this file as it exits normally (NAME is the
 *                            program's short name), in one write
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/sysinfo.h>
#include <unistd.h>

extern char* program_invocation_short_name;

typedef void* (*StartRoutine)(void*);
typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

static atomic_int alive = 1;
static atomic_int peak = 1;
static atomic_int started;
static pthread_key_t endOfThread;
static pthread_once_t keyOnce = PTHREAD_ONCE_INIT;

static int fakeProcessors(void) {
    const char* value = getenv("HUECAST_CENSUS_PROCESSORS");
    return value ? atoi(value) : 0;
}

/* What the C library's function of that name answers, unless a count is claimed. */
static int processors(const char* function) {
    const int fake = fakeProcessors();
    if (fake > 0)
        return fake;
    int (*real)(void) = (int (*)(void))dlsym(RTLD_NEXT, function);
    return real ? real() : 1;
}

int get_nprocs(void) { return processors("get_nprocs"); }

int get_nprocs_conf(void) { return processors("get_nprocs_conf"); }

long sysconf(int name) {
    const int fake = fakeProcessors();
    if (fake > 0 && (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF))
        return fake;
    long (*real)(int) = (long (*)(int))dlsym(RTLD_NEXT, "sysconf");
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(name);
}

/* Runs as each thread ends, however it ends (return or pthread_exit). */
static void threadEnded(void* unused) {
    (void)unused;
    atomic_fetch_sub(&alive, 1);
}

static void makeKey(void) { pthread_key_create(&endOfThread, threadEnded); }

static void countArrival(void) {
    const int now = atomic_fetch_add(&alive, 1) + 1;
    int seen = atomic_load(&peak);
    while (now > seen && !atomic_compare_exchange_weak(&peak, &seen, now)) {
    }
}

struct ThreadStart {
    StartRoutine routine;
    void* argument;
};

static void* startCounted(void* data) {
    const struct ThreadStart start = *(struct ThreadStart*)data;
    free(data);
    pthread_setspecific(endOfThread, (void*)1);
    return start.routine(start.argument);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, StartRoutine routine,
                   void* argument) {
    static CreateFunction create;
    if (!create)
        create = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
    if (!create)
        return EAGAIN;
    pthread_once(&keyOnce, makeKey);
    struct ThreadStart* start = malloc(sizeof *start);
    if (!start)
        return EAGAIN;
    start->routine = routine;
    start->argument = argument;
    /* Counted before it starts, so a thread that ends at once cannot hide from the peak. */
    countArrival();
    const int result = create(thread, attributes, startCounted, start);
    if (result != 0) {
        atomic_fetch_sub(&alive, 1);
        free(start);
        return result;
    }
    atomic_fetch_add(&started, 1);
    return 0;
}

__attribute__((destructor)) static void writeCensus(void) {
    const char* log = getenv("HUECAST_CENSUS_LOG");
    if (!log || atomic_load(&started) == 0)
        return;
    char line[512];
    const int length = snprintf(line, sizeof line, "%s %ld %d\n", program_invocation_short_name,
                                (long)getpid(), atomic_load(&peak));
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (length > 0 && write(fd, line, (size_t)length) < 0) {
        /* Nothing to do: the test finds no line and fails. */
    }
    close(fd);
}
