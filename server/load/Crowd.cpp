#include "server/load/Crowd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace gameserver::load {

namespace {

in_addr_t crowdAddress(int block, int slot) {
    std::uint32_t a = (127u << 24) | (static_cast<std::uint32_t>(block + slot / 62500) << 16) |
                      (static_cast<std::uint32_t>(slot / 250 % 250) << 8) |
                      static_cast<std::uint32_t>(1 + slot % 250);
    return htonl(a);
}

}  // namespace

Crowd::Crowd(Endpoint server, int connections, int block)
    : server_(std::move(server)), block_(block), slots_(static_cast<std::size_t>(connections)) {}

Crowd::~Crowd() {
    stop();
}

void Crowd::open(int slot) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.connected = false;
    s.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return;  // tried again on the next round
    int yes = 1;
    setsockopt(s.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = crowdAddress(block_, slot);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(server_.port));
    inet_pton(AF_INET, server_.host.c_str(), &remote.sin_addr);
    epoll_event e{};
    e.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
    e.data.u32 = static_cast<std::uint32_t>(slot);
    bool ok =
        bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        (connect(s.fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0 || errno == EINPROGRESS) &&
        epoll_ctl(epoll_, EPOLL_CTL_ADD, s.fd, &e) == 0;
    if (!ok) {
        ::close(s.fd);
        s.fd = -1;
    }
}

void Crowd::drop(int slot) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.connected) --connected_;
    ::close(s.fd);
    s.fd = -1;
    s.connected = false;
}

bool Crowd::start(int waitMs) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) {
        error_ = std::string("epoll: ") + std::strerror(errno);
        return false;
    }
    in_addr probe{};
    if (inet_pton(AF_INET, server_.host.c_str(), &probe) != 1) {
        error_ = "the crowd needs an IPv4 server address";
        return false;
    }
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        open(i);
    thread_ = std::thread([this] { run(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (everConnected_ < static_cast<int>(slots_.size()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (everConnected_ < static_cast<int>(slots_.size()))
        error_ =
            std::to_string(everConnected_.load()) + " of " + std::to_string(slots_.size()) + " connected";
    return everConnected_ == static_cast<int>(slots_.size());
}

void Crowd::run() {
    epoll_event events[256];
    while (!stop_) {
        int n = epoll_wait(epoll_, events, 256, 20);
        for (int k = 0; k < n; ++k) {
            int slot = static_cast<int>(events[k].data.u32);
            Slot& s = slots_[static_cast<std::size_t>(slot)];
            if (s.fd < 0) continue;
            std::uint32_t what = events[k].events;
            if (!s.connected && (what & EPOLLOUT)) {
                int error = 0;
                socklen_t length = sizeof error;
                getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error == 0) {
                    s.connected = true;
                    ++connected_;
                    if (!s.ever) {
                        s.ever = true;
                        ++everConnected_;
                    }
                    epoll_event e{};
                    e.events = EPOLLIN | EPOLLRDHUP;
                    e.data.u32 = static_cast<std::uint32_t>(slot);
                    epoll_ctl(epoll_, EPOLL_CTL_MOD, s.fd, &e);
                }
            }
            if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                char sink[4096];
                ssize_t got = recv(s.fd, sink, sizeof sink, MSG_DONTWAIT);
                if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EINTR))) continue;
                if (s.connected) ++closedByServer_;
                drop(slot);
                open(slot);  // and back at once
            }
        }
        for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
            if (slots_[static_cast<std::size_t>(i)].fd < 0 && !stop_) open(i);
    }
}

void Crowd::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        if (slots_[static_cast<std::size_t>(i)].fd >= 0) drop(i);
    if (epoll_ >= 0) ::close(epoll_);
    epoll_ = -1;
}

std::vector<std::pair<std::string, std::string>> looseFramings(const Endpoint& server) {
    std::string line = "POST " + server.path + " HTTP/1.1\r\nHost: " + server.host + "\r\n";
    std::string line10 = "POST " + server.path + " HTTP/1.0\r\nHost: " + server.host + "\r\n";
    return {
        {"HTTP/1.0 with Transfer-Encoding",
         line10 + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"a CR alone in a header value", line + "X-A: a\rX-B: b\r\nContent-Length: 3\r\n\r\nabc"},
        {"an LF alone in a header value", line + "X-A: a\nX-B: b\r\nContent-Length: 3\r\n\r\nabc"},
        {"header lines ended by a bare LF",
         "POST " + server.path + " HTTP/1.1\nHost: x\nContent-Length: 3\n\nabc"},
        {"chunk lines ended by a bare LF", line + "Transfer-Encoding: chunked\r\n\r\n3\nabc\n0\n\n"},
        {"a CR alone in a chunk line", line + "Transfer-Encoding: chunked\r\n\r\n3\rabc\r\n0\r\n\r\n"},
        {"a bare LF after the chunk data", line + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\n0\r\n\r\n"},
        {"a bare LF in the trailer",
         line + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-T: 1\n\r\n"},
        {"white space before a header's colon",
         line + "Transfer-Encoding : chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {"a tab before a header's colon", line + "Content-Length\t: 3\r\n\r\nabc"},
        {"a folded header line", line + "X-Folded: a,\r\n b\r\nContent-Length: 3\r\n\r\nabc"},
        {"white space after a header's value", line + "Content-Length: 3 \r\n\r\nabc"},
    };
}

}  // namespace gameserver::load
