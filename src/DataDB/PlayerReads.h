#pragma once

#include <string>

// What the screens read of the player: the player-data cache's fields and the device-local store's id.
namespace player {

// The cached field as text, "" where the cache has none.
std::string cached(const std::string& key);
// The player's user name as the server keeps it (the cached uuid).
std::string name();
// The user id of the device-local store; "" while there is no store.
std::string userID();

}  // namespace player
