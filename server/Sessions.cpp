#include "server/Sessions.h"

#include <sys/random.h>

#include <stdexcept>
#include <vector>

namespace gameserver {

std::string randomToken(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) throw std::runtime_error("no randomness for a session token");
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

std::string Sessions::open(std::int64_t uid, std::string deviceId, std::int64_t nowMs) {
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        it = nowMs - it->second.lastSeenMs > kIdleMs ? sessions_.erase(it) : std::next(it);
    }
    if (sessions_.size() >= kMax) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            if (it->second.lastSeenMs < oldest->second.lastSeenMs) oldest = it;
        }
        sessions_.erase(oldest);
    }
    sessions_[token] = Session{uid, std::move(deviceId), nowMs, std::nullopt};
    return token;
}

std::optional<Session> Sessions::find(std::string_view token, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    if (nowMs - it->second.lastSeenMs > kIdleMs) {
        sessions_.erase(it);
        return std::nullopt;
    }
    it->second.lastSeenMs = std::max(it->second.lastSeenMs, nowMs);
    return it->second;
}

void Sessions::setGiftRead(std::string_view token, std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it != sessions_.end()) it->second.giftRead = std::move(text);
}

void Sessions::clear() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

}  // namespace gameserver
