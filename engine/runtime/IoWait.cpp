#include "engine/runtime/IoWait.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace engine {

namespace {

struct Registered {
    IoWaitSource* source;
    std::thread::id thread;
};

// Never destroyed: a source may be a static object's member that goes away at exit after this file's
// statics would have.
std::mutex& lock() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<Registered>& sources() {
    static auto* list = new std::vector<Registered>;
    return *list;
}

}  // namespace

void addIoWaitSource(IoWaitSource* source) {
    std::lock_guard guard(lock());
    sources().push_back({source, std::this_thread::get_id()});
}

void removeIoWaitSource(IoWaitSource* source) {
    std::lock_guard guard(lock());
    std::erase_if(sources(), [source](const Registered& r) { return r.source == source; });
}

bool waitForIo(int ms) {
    std::vector<pollfd> fds;
    int timeout = std::max(ms, 0);
    {
        // Held while the sources are asked, so addWaitFds() must not add or remove a source: the
        // mutex is not recursive. It is released before the sleep, leaving other threads free to
        // register.
        std::lock_guard guard(lock());
        const auto self = std::this_thread::get_id();
        for (const Registered& r : sources()) {
            if (r.thread == self) r.source->addWaitFds(fds, timeout);
        }
    }
    // A source that shortened the wait has something to do when it ends, ready descriptor or not.
    const bool sourceTimer = timeout < ms;
    if (timeout == 0) return sourceTimer;
    // An interrupted or failed poll returns -1 and counts as no descriptor ready.
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    return ready > 0 || sourceTimer;
}

}  // namespace engine
