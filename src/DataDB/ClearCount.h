#pragma once

#include <string_view>

// The best number of bosses beaten in one game, as the stored field `collection` keeps it: the whole
// number before the first "-". An empty, negative or unreadable value counts as 0.
int bestClearCount(std::string_view collectionField);

// The same, read from the player-data cache.
int storedBestClearCount();
