#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gameserver {

struct Session {
    std::int64_t uid = 0;
    std::string deviceId;
    std::int64_t lastSeenMs = 0;
    // The sequence number of the newest inbox message this session was given (login or read); an
    // emptying write removes only messages up to it. None: the session has read nothing.
    std::optional<std::int64_t> giftSeen;
};

// Sessions opened by a bound login or by account creation, keyed by a random 128-bit token. Each
// player holds at most kPerPlayer of them: a further login ends that player's oldest, never anyone
// else's.
class Sessions {
public:
    static constexpr std::int64_t kIdleMs = 24LL * 60 * 60 * 1000;
    static constexpr std::size_t kPerPlayer = 8;

    // Returns the new token.
    std::string open(std::int64_t uid, std::string deviceId, std::int64_t nowMs,
                     std::optional<std::int64_t> giftSeen = std::nullopt);
    // The live session of a token, touched; nullopt when unknown or expired.
    std::optional<Session> find(std::string_view token, std::int64_t nowMs);
    void setGiftSeen(std::string_view token, std::optional<std::int64_t> seen);
    void clear();

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, Session, Hash, std::equal_to<>>;
    void sweep(std::int64_t nowMs);
    // Ends an expired session, in its player's list too; returns the next one.
    Table::iterator expire(Table::iterator it);

    std::mutex mutex_;
    Table sessions_;
    // Each player's tokens, oldest first.
    std::unordered_map<std::int64_t, std::vector<std::string>> byPlayer_;
    std::int64_t nextSweepMs_ = 0;
};

// New accounts per network address in the last hour, so that one peer cannot fill the player table.
class PeerSignups {
public:
    static constexpr std::int64_t kWindowMs = 60LL * 60 * 1000;

    // Accounts this peer made within the window before now.
    int recent(const std::string& peer, std::int64_t nowMs);
    void count(const std::string& peer, std::int64_t nowMs);
    void clear();

private:
    void forgetBefore(std::int64_t ms);

    std::mutex mutex_;
    std::unordered_map<std::string, std::vector<std::int64_t>> made_;
    std::int64_t nextSweepMs_ = 0;
};

// Hex text of n random bytes from the system's source of randomness.
std::string randomToken(std::size_t bytes = 16);

}  // namespace gameserver
