#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "board/play/TweenPlayTime.h"
#include "board/views/gameUI/ClearView.h"
#include "board/views/gameUI/CoinViews.h"
#include "board/views/gameUI/ComboView.h"
#include "board/views/gameUI/GameOver.h"
#include "board/views/gameUI/GameScore.h"
#include "board/views/gameUI/GameTimer.h"
#include "board/views/gameUI/MagicSlot.h"
#include "board/views/gameUI/NowScore.h"
#include "board/views/gameUI/NowScoreView.h"
#include "board/views/gameUI/ShieldItemWin.h"
#include "board/views/gameUI/items/BloomEffect.h"
#include "engine/display/AnimationClock.h"

namespace engine {
class Runtime;
}

class Config;
struct GameLayers;

// The HUD of the game screen: every piece, made once in the screen's layers and registered in Config,
// where the board and the play data reach it; and the one list of what each piece stops at the end of
// a game, which every piece joins as it is made, so that none goes on into the next game.
class GameHud {
public:
    // What the pieces ask of the screen.
    struct Hooks {
        std::function<void()> warning;                  // each change of the clock's last seconds
        std::function<void()> timeOver;                 // the clock has run out
        std::function<void(double seconds)> choice;     // the time-over window's answer
        std::function<void(double x, double y)> shake;  // a wave change's offset of the whole screen
    };

    static constexpr int FLOWERS = 10;

    GameHud(const GameLayers& layers, engine::Runtime& runtime, engine::AnimationClock& clips,
            double boardTop, Hooks hooks);
    // Takes back the registrations in Config that are still this HUD's.
    ~GameHud();
    GameHud(const GameHud&) = delete;
    GameHud& operator=(const GameHud&) = delete;

    // A new game: the item gauges, the combo gauge and count, the score, the coins, the clock and the
    // boss view at their start.
    void reset();
    // The end of a game: the stop of every piece, in the order they were made, the clock's first.
    void stopAll();
    // The flowers take the art of the stored flower upgrade, and hide.
    void updateBlooms();

    TweenPlayTime playTime;
    std::unique_ptr<GameTimer> timer;
    std::unique_ptr<MagicSlot> magicSlot;
    std::unique_ptr<ComboView> comboView;
    std::unique_ptr<GameScore> gameScoreView;
    std::shared_ptr<ClearView> clearWin;
    std::shared_ptr<CoinViews> coinView;
    std::shared_ptr<NowScoreView> nowScoreView;  // the combo count, above the board
    std::shared_ptr<NowScore> nowScore;          // the points of the last clear, floating up
    std::shared_ptr<ShieldItemWin> shieldWin;
    std::unique_ptr<BloomEffect> blooms;
    std::shared_ptr<GameOver> gameOver;

private:
    // A piece made just now joins: its stop at the end of a game, or NOTHING_TO_STOP, and its entry in
    // Config where it has one.
    static constexpr std::nullptr_t NOTHING_TO_STOP = nullptr;
    template <class Piece, class Stop>
    Piece joined(Piece piece, Stop stop);
    template <class Piece, class Service, class Stop>
    Piece joined(Piece piece, Service* Config::*entry, Stop stop);

    std::vector<std::function<void()>> stops_;
    std::vector<std::function<void()>> unregisters_;
};
