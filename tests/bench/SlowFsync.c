// Preloaded into the game by bench_pacing: every fsync and fdatasync first sleeps BENCH_FSYNC_MS
// milliseconds (200 when unset), as a busy disk would make it wait, and is counted by the thread that
// asked: the program's main thread, which draws the frames, or another. The counts are printed at exit:
//   fsync_main_thread=N fsync_other_threads=M
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static atomic_int mainThread, otherThreads;

static void slowly(void) {
    const char* v = getenv("BENCH_FSYNC_MS");
    const long ms = v && *v ? atol(v) : 200;
    if (gettid() == getpid())
        atomic_fetch_add(&mainThread, 1);
    else
        atomic_fetch_add(&otherThreads, 1);
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0) {
    }
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slowly();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slowly();
    return real(fd);
}

__attribute__((destructor)) static void report(void) {
    fprintf(stderr, "fsync_main_thread=%d fsync_other_threads=%d\n", atomic_load(&mainThread),
            atomic_load(&otherThreads));
}
