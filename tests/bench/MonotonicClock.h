#pragma once

// The clock the benchmark's programs time with, and the start their launcher hands them.

#include <time.h>

#include <cstdlib>

namespace bench {

inline double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The launcher's clock at the start (BENCH_T0_NS), else now.
inline double startMs() {
    const char* t0 = std::getenv("BENCH_T0_NS");
    return t0 && *t0 ? std::strtod(t0, nullptr) / 1e6 : monotonicMs();
}

}  // namespace bench
