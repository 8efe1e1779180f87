#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "pages/friendList/FriendCell.h"
#include "pages/list/RecycledList.h"

namespace engine {
class Runtime;
}

// The friend ranking panel of the lobby, in the lobby page's units: the board background (also the drag
// surface), the player's own row above the list, and six recycled rows below it showing the event
// gauge (row 0) and the ranking (row R is entry R - 1) as the list scrolls with inertia. From here the
// player sends a friend a life (100 coins, a one-hour cooldown), takes the ten-invitee event pet and
// posts invitations. Make it with std::make_shared.
class FriendList : public engine::Container {
public:
    static constexpr int CELLS = 6;
    static constexpr double ROW_X = 13;
    static constexpr double OWN_ROW_Y = 72;
    static constexpr RecycledList::Layout LIST{
        .shape = {.pitch = 72, .pageRows = 5, .recycledRows = CELLS, .homeY = 144},
        .rowX = ROW_X,
        .clip = {13, 140, 427, 362}};
    static constexpr int LIFE_COINS = 100;

    // At the lobby page's origin; the per-frame scroll comes from the runtime.
    explicit FriendList(engine::Runtime& runtime);

    void viewOn();
    void viewOff();
    void updateRemainTime();

    // The message of a life gift from the player.
    static std::string lifeMessage();

    std::shared_ptr<engine::Image> bg;
    std::shared_ptr<FriendCell> cellMy;
    std::array<std::shared_ptr<FriendCell>, CELLS> cells;
    bool armed = false;
    ListScroll& scroll() { return list_.scroll(); }

    // The life being sent: the display name and uid of the friend it goes to, and the row touched.
    std::string nowRecievedName;
    std::string nowRecievedUID;
    int nowRecievedIndexCell = -1;

private:
    void onTouch(const engine::TouchEvent& e);
    void showRow(int cell, int row);
    void sendLife(int cell);
    void lifeSent();
    void lifeListed();
    void takeEventReward();
    void eventRewarded(bool ok);
    void serverError();
    int cellOf(const engine::DisplayObject* target) const;

    RecycledList list_;
    engine::ListenerId touch_ = 0;
};
