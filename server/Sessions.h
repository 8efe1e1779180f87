#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

struct Session {
    std::string tokenHash;
    std::int64_t uid = 0;
    std::string deviceId;
    std::int64_t lastSeenMs = 0;
    // The sequence number of the newest inbox message this session was given (login or read); an
    // emptying write removes only messages up to it. None: the session has read nothing.
    std::optional<std::int64_t> giftSeen;
};

// Sessions opened by a bound login or by account creation, keyed by a random 128-bit token. They live in
// the database (Store), which keeps only a hash of each token: a copy of the database lets nobody act
// as a player. Each player holds at most kPerPlayer of them: a further login ends that player's oldest,
// never anyone else's.
struct Sessions {
    static constexpr std::int64_t kIdleMs = 24LL * 60 * 60 * 1000;
    static constexpr std::size_t kPerPlayer = 8;
    // A session's last call is stored again once the stored one is this old, so that a read stays a
    // read; the idle expiry is counted from the stored time.
    static constexpr std::int64_t kTouchEveryMs = 60LL * 1000;
};

// Hex text of n random bytes from the system's source of randomness.
std::string randomToken(std::size_t bytes = 16);
// What the database keeps of a token: its SHA-256, in hex. A token is 128 random bits, so no salt or
// slow hash is needed against guessing it back.
std::string tokenHash(std::string_view token);

}  // namespace gameserver
