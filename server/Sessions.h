#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

struct Session {
    std::int64_t uid = 0;
    std::string deviceId;
    std::int64_t lastSeenMs = 0;
    // The inbox text this session was last given; an emptying write removes only that much.
    std::optional<std::string> giftRead;
};

// Sessions opened by a bound login or by account creation, keyed by a random 128-bit token.
class Sessions {
public:
    static constexpr std::int64_t kIdleMs = 24LL * 60 * 60 * 1000;
    static constexpr std::size_t kMax = 10000;

    // Returns the new token.
    std::string open(std::int64_t uid, std::string deviceId, std::int64_t nowMs);
    // The live session of a token, touched; nullopt when unknown or expired.
    std::optional<Session> find(std::string_view token, std::int64_t nowMs);
    void setGiftRead(std::string_view token, std::optional<std::string> text);
    void clear();

private:
    std::mutex mutex_;
    std::map<std::string, Session, std::less<>> sessions_;
};

// Hex text of n random bytes from the system's source of randomness.
std::string randomToken(std::size_t bytes = 16);

}  // namespace gameserver
