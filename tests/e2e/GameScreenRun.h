#pragma once

// A player on the game screen: from the title into a game through the flow operations of the root
// object, with the start items, the prices and the pet chosen, against the real server.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/data/BoardData.h"
#include "board/views/BoardView.h"
#include "board/views/gameUI/GameOver.h"
#include "board/views/gameUI/GameTimer.h"
#include "data/GamePlayData.h"
#include "data/UserLocalDataManager.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/bgLayerView.h"
#include "tests/e2e/BoardPicks.h"
#include "tests/e2e/GameRun.h"
#include "utils/Random.h"

namespace e2e {

// Taps where `pick` says whenever the board takes taps, for that many frames or until the clock has run
// out, and draws once at the end, as the window loop draws after the steps that fell due; returns the
// taps made.
inline int playFor(engine::Harness& h, int frames, const std::function<void()>& eachFrame = {},
                   std::pair<int, int> (*pick)() = findGroup) {
    int taps = 0;
    for (int f = 0; f < frames && Config::GAMMING; ++f) {
        if (eachFrame) eachFrame();
        if (!Config::WAITING) {
            auto [x, y] = pick();
            if (x >= 0) {
                h.touch(1, engine::TouchPhase::Began, boardCell(x, y));
                stepUndrawn(h);
                h.touch(1, engine::TouchPhase::Ended, boardCell(x, y));
                ++taps;
            }
        }
        stepUndrawn(h);
    }
    h.runtime().render();
    return taps;
}

// What the item screen hands over.
struct Start {
    int pet = 0;
    std::array<bool, Config::START_ITEM_NUM> items{};
    double price = 0;  // the coins the chosen items cost in all
};

class GameScreenRun : public GameRun {
protected:
    GameLayerView& screen() { return *game().gameLayer; }
    GameTimer& timer() { return *screen().hud().timer; }
    double boardTop() const { return Config::BOARD_START_Y; }
    engine::Point cell(int column, int row) const { return boardCell(column, row); }
    // The effects played, by sound name (the file without its extension).
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const std::string& s : h->fakes().audio->log())
            if (s.rfind("playEffect ", 0) == 0) out.push_back(s.substr(11, s.find('.') - 11));
        return out;
    }
    int count(const std::string& sound) const {
        auto all = sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), sound));
    }

    // A new player at the title, the story seen and the tutorial behind them; stored fields given are
    // set on the server and read by a second launch, as a returning player's.
    void newPlayer(const std::string& device, const std::string& name,
                   const std::map<std::string, std::string>& stored = {}) {
        createAccount(device, name);
        if (!stored.empty()) {
            for (const auto& [key, value] : stored)
                ASSERT_TRUE(server->setField(name, key, value)) << key;
            launch(device);
            ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        }
        entry->localDB().setStoryViewed();
        entry->localDB().setFirst(false);
        h->advance(1000);
        h->tap(*game().bgLayer->bgMirel);
        h->advance(400);
        ASSERT_TRUE(game().nowMain);
    }
    // From the lobby into a game, as the lobby's Start and the item screen's Start do; the start
    // sequence then runs.
    void startGame(const Start& s = {}) {
        Game& g = game();
        g.subUI->endEvent();
        g.mainPage->endEvent();
        g.nowMain = false;
        entry->localDB().setUserPetType(s.pet);
        if (GamePlayData* play = Config::_ins().gamePlayData) play->startInit();
        g.viewSelectMap();
        Config::_ins().setStartItems(s.items);
        if (s.price > 0) Config::_ins().gamePlayData->setItemUsePrice("item1", s.price);
        entry->localDB().setFirst(false);  // a result under 1000 points asks for the tutorial again
        g.endSelectedMap();
        ASSERT_TRUE(onScreen(screen()));
    }
    // Until the clock counts: the pet has dropped, the coins and the life are paid.
    bool untilPlaying() {
        return until([] { return Config::GAMMING; });
    }
    // The clock runs out with no tap made, and the time-over window arrives and counts.
    bool toTimeOver() {
        if (!untilPlaying()) return false;
        h->advance(timer().clock.remainingMs() + 100);
        return h->runUntil([&] { return GameLoopManager::_ins().hasUnit(screen().hud().gameOver.get()); },
                           60);
    }
    std::pair<int, int> findGroup() const { return e2e::findGroup(); }
    int playFor(int frames, const std::function<void()>& eachFrame = {}) {
        return e2e::playFor(*h, frames, eachFrame);
    }
};

}  // namespace e2e
