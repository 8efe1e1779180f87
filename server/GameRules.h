#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Methods.h"

namespace gameserver {

// The rules of a player's writes that look past the one write: a game's settlement, and the rates at
// which coins, diamonds and lives may rise. Their counts are in the database, so a restart keeps them.

// Lives and item of a stored life field as the client reads it: a field of another shape counts as
// 5 lives and no item. The item views `life`.
struct LifeParts {
    std::int64_t lives = 5;
    std::string_view item = "0";
};
LifeParts lifeParts(std::string_view life);

// A life write that starts a game: it takes a life, or an unlimited-lives item is held (which lets a
// game start without one).
bool startsGame(std::string_view storedLife, std::string_view newLife);

// Takes a rise of the best score, the experience or the best clear count into the settlement of the
// game last started (the limits of limits::), or says why it is refused. Writes that leave the field as
// stored are no rise and never come here.
std::optional<std::string> settleRise(std::string_view key, std::int64_t before, std::int64_t after,
                                      std::int64_t nowMs, Settlement& settlement);

// The rises of one write.
struct Rises {
    std::int64_t coin = 0;
    std::int64_t cash = 0;
    std::int64_t lives = 0;
};

// Adds the rises to the player's rate windows; a RATE fault, adding nothing, past either window.
std::optional<Fault> chargeRises(Call& call, const Rises& rises);

}  // namespace gameserver
