#include <gtest/gtest.h>

#include "tests/e2e/LobbyRun.h"

namespace {

class Items : public e2e::LobbyRun {};

TEST_F(Items, Look) {
    playerInLobby("alice", {{"coin", "5000"}, {"lvflower", "3"}, {"lvtime", "7"}});
    toItemScreen();
    h->screenshot(shotPath("items.png"));
    press(*items().btPet);
    h->advance(SETTLE_MS);
    h->screenshot(shotPath("pets.png"));
    Config::_ins().bonusGame = true;
    game().viewDay();
    h->advance(2000);
    h->screenshot(shotPath("day.png"));
    press(*day().flowers[1]);
    h->advance(1000);
    h->screenshot(shotPath("day-picked.png"));
}

}  // namespace
