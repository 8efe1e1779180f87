#pragma once

#include <sys/resource.h>

#include <algorithm>

namespace gameserver {

// Raises this process's soft limit of open descriptors to its hard limit, at most `most`, for the
// connections it serves or makes; returns the soft limit in force afterwards.
inline rlim_t raiseDescriptorLimit(rlim_t most = 65536) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    rlim_t want = std::min(limit.rlim_max, most);
    if (limit.rlim_cur < want) {
        limit.rlim_cur = want;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
}

}  // namespace gameserver
