#pragma once

#include <poll.h>

#include <vector>

namespace engine {

// What a loop can sleep on between its steps instead of a plain delay: the sockets of the transfers in
// flight on its thread, so that a reply is handled when it arrives rather than at the next step. A
// source adds the descriptors it waits on and may shorten the wait (a timer of its own; 0: it has work
// now). Sources belong to the thread that adds them: a thread waits only on its own.
class IoWaitSource {
public:
    virtual ~IoWaitSource() = default;
    virtual void addWaitFds(std::vector<pollfd>& fds, int& timeoutMs) = 0;
};

// A source is added when it comes and removed before it goes.
void addIoWaitSource(IoWaitSource* source);
void removeIoWaitSource(IoWaitSource* source);

// Sleeps up to `ms` (at least 0), waking early when a descriptor of this thread's sources is ready or a
// source's own wait ends; true when it woke for a source, false when the time simply passed.
bool waitForIo(int ms);

}  // namespace engine
