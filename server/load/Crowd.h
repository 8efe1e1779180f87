#pragma once

// Hostile peers for the server's tests and its load generator: a crowd of connections from many loopback
// addresses that say nothing and come back as soon as they are closed, and requests framed in the ways
// that a strict server refuses.

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/load/HttpClient.h"

namespace gameserver::load {

class Crowd {
public:
    // `connections` connections, each from an address of its own: 127.<block>.0.1, 127.<block>.0.2, ...
    // (250 to a third byte, the block going up past 62,500). IPv4 servers only.
    Crowd(Endpoint server, int connections, int block);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Opens them all and keeps them open from a thread of its own; returns once each has connected
    // once, or after `waitMs`. False when the crowd could not be started (descriptors, addresses).
    bool start(int waitMs = 30000);
    void stop();
    // Connected now, as this side sees it (against a server that closes them as fast as they come, few
    // are at any moment); connected at least once; closed by the server so far.
    int connected() const { return connected_; }
    int everConnected() const { return everConnected_; }
    long long closedByServer() const { return closedByServer_; }
    const std::string& error() const { return error_; }

private:
    void run();
    void open(int slot);
    void drop(int slot);

    Endpoint server_;
    int block_;
    struct Slot {
        int fd = -1;
        bool connected = false;
        bool ever = false;
    };
    std::vector<Slot> slots_;
    int epoll_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> connected_{0}, everConnected_{0};
    std::atomic<long long> closedByServer_{0};
    std::string error_;
    std::thread thread_;
};

// Requests whose framing is ambiguous between servers (RFC 9112 sections 2.2 and 6.1), each of which a
// strict server answers with 400 and a closed connection: (what, the whole request).
std::vector<std::pair<std::string, std::string>> looseFramings(const Endpoint& server);

}  // namespace gameserver::load
