/*
 * Keeps the server's login sessions and its per-peer record of new accounts in memory, each class
 * behind its own mutex. Opening a session stores it under a random token and notes that token in
 * its player's list, and those two tables must change together. Old entries go when they are met,
 * and a full walk runs when a call finds it due. Both classes take the time from their caller.
 */
#include "server/Sessions.h"

#include <sys/random.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace gameserver {

namespace {

// Expired sessions are refused as they are met; the whole table is walked only this seldom.
constexpr std::int64_t kSweepEveryMs = 10LL * 60 * 1000;

}  // namespace

std::string randomToken(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t got = 0;
    // getrandom may hand over fewer bytes than asked, so the loop goes on from where it stopped.
    while (got < bytes) {
        ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) throw std::runtime_error("no randomness for a session token");
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // High half first: the byte 0xAF becomes "af", so 16 bytes give 32 characters.
    for (unsigned char c : raw) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

std::string Sessions::open(std::int64_t uid, std::string deviceId, std::int64_t nowMs,
                           std::optional<std::int64_t> giftSeen) {
    std::string token = randomToken();
    std::lock_guard lock(mutex_);
    if (nowMs >= nextSweepMs_) sweep(nowMs);
    // Taken only after the sweep, which may erase this player's entry and would leave the
    // reference dangling.
    std::vector<std::string>& own = byPlayer_[uid];
    while (own.size() >= kPerPlayer) {
        sessions_.erase(own.front());
        own.erase(own.begin());
    }
    own.push_back(token);
    sessions_.emplace(token, Session{uid, std::move(deviceId), nowMs, giftSeen});
    return token;
}

void Sessions::sweep(std::int64_t nowMs) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        it = nowMs - it->second.lastSeenMs > kIdleMs ? expire(it) : std::next(it);
    }
    nextSweepMs_ = nowMs + kSweepEveryMs;
}

// The caller holds mutex_. The player's list is trimmed first, since it needs the uid and token
// that the last line destroys.
Sessions::Table::iterator Sessions::expire(Table::iterator it) {
    auto own = byPlayer_.find(it->second.uid);
    if (own != byPlayer_.end()) {
        std::erase(own->second, it->first);
        if (own->second.empty()) byPlayer_.erase(own);
    }
    return sessions_.erase(it);
}

std::optional<Session> Sessions::find(std::string_view token, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return std::nullopt;
    if (nowMs - it->second.lastSeenMs > kIdleMs) {
        expire(it);
        return std::nullopt;
    }
    // A call with an earlier time than the last one must not make the session look older.
    it->second.lastSeenMs = std::max(it->second.lastSeenMs, nowMs);
    return it->second;
}

void Sessions::setGiftSeen(std::string_view token, std::optional<std::int64_t> seen) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it != sessions_.end()) it->second.giftSeen = seen;
}

void Sessions::clear() {
    std::lock_guard lock(mutex_);
    sessions_.clear();
    byPlayer_.clear();
    nextSweepMs_ = 0;
}

// A signup exactly kWindowMs old no longer counts, here as in count and forgetBefore.
int PeerSignups::recent(const std::string& peer, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (nowMs >= nextSweepMs_) forgetBefore(nowMs - kWindowMs);
    auto it = made_.find(peer);
    if (it == made_.end()) return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [&](std::int64_t t) { return nowMs - t < kWindowMs; }));
}

void PeerSignups::count(const std::string& peer, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    auto& times = made_[peer];
    std::erase_if(times, [&](std::int64_t t) { return nowMs - t >= kWindowMs; });
    times.push_back(nowMs);
}

void PeerSignups::forgetBefore(std::int64_t ms) {
    for (auto it = made_.begin(); it != made_.end();) {
        std::erase_if(it->second, [&](std::int64_t t) { return t <= ms; });
        it = it->second.empty() ? made_.erase(it) : std::next(it);
    }
    // ms lies one window back, so this is ten minutes after the caller's now.
    nextSweepMs_ = ms + kWindowMs + kSweepEveryMs;
}

void PeerSignups::clear() {
    std::lock_guard lock(mutex_);
    made_.clear();
    nextSweepMs_ = 0;
}

}  // namespace gameserver
