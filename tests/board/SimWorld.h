#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ManualTime.h"
#include "board/BoardManager.h"
#include "board/data/BoardData.h"
#include "board/play/CoinFlights.h"
#include "board/play/FireTimer.h"
#include "board/play/GameClock.h"
#include "board/play/WaveChange.h"
#include "board/views/BoardView.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "data/GameServices.h"

// Everything a game needs with the game screen and the HUD replaced by recorders: the recorders keep
// what was drawn per slot and append what was played to an event log; the clock, the fire bar, the
// wave change and the coin flights are the real play models on a manual clock.
class SimWorld {
public:
    struct Holder : SlotHolder {
        double x_ = 0, y_ = 0;
        double x() const override { return x_; }
        double y() const override { return y_; }
        void setPosition(double x, double y) override {
            x_ = x;
            y_ = y;
        }
    };
    struct Image : SlotBlockImage {
        double w = 60, h = 60;
        void setSize(double width, double height) override {
            w = width;
            h = height;
        }
    };
    struct Drawn {
        int frame = 0;
        std::string kind;
        bool visible = false;
        std::string look = "normal";  // normal, dark, light, thunder
        double gauge = 0;
    };

    // The fields the rules read from the player data.
    std::map<std::string, std::string> fields{
        {"pet", "1111111"}, {"coin", "0"}, {"lvtime", "0"}, {"lvflower", "0"}, {"xp", "0"}};

    SimWorld(std::uint64_t rulesSeed, std::uint64_t cosmeticSeed = 1);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;

    // A new game as the game screen starts it, then the clock at the current frame.
    void newGame(int pet, bool startClock = true);
    // Lays out a board from 10 rows of 8 codes ("A".."E", "iA".."iF" for items, "m1".."m18" monsters,
    // "Z"), every slot at rest on its cell.
    void setBoard(const std::vector<std::vector<std::string>>& rows);
    // Runs one frame: the loop at its integer time, then the calls due by then.
    void runFrame();
    void tap(int x, int y);
    // Ends the game as Game.endGame does: the loop stops, the coins in flight are credited.
    void endGame();

    std::int64_t frameMs(std::int64_t f) const { return f * 1000 / 60; }
    std::int64_t frame() const { return frame_; }
    // One event from its parts (texts, whole numbers, numbers), appended to the log. Its text is built
    // only while events are kept; the hash takes each number by its bits, so nothing is formatted for it.
    template <class... Parts>
    void log(const Parts&... parts) {
        (logPart(parts), ...);
        endEvent();
    }
    // The same one part at a time, for an event of many parts.
    void logPart(std::string_view text);
    void logPart(double number);
    template <std::integral I>
    void logPart(I whole) {
        char buf[24];
        logPart(std::string_view(buf,
                                 static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, whole).ptr - buf)));
    }
    void endEvent();
    const std::vector<std::string>& events() const { return events_; }
    std::uint64_t logHash() const { return logHash_; }
    std::string gridDump() const;
    const std::string& code(int x, int y) const { return BoardManager::_ins().boardData->getBlockData(x, y); }

    BoardData& board() { return *BoardManager::_ins().boardData; }
    BoardView& view() { return *BoardManager::_ins().boardView; }
    GamePlayData& play() { return *play_; }
    Config& config() { return Config::_ins(); }

    ManualTime time;
    std::unique_ptr<GameClock> clock;
    std::unique_ptr<FireTimer> fire;
    std::unique_ptr<WaveChange> wave;
    std::unique_ptr<CoinFlights> coins;
    std::array<Holder, 80> holders;
    std::array<Image, 80> images;
    std::array<Drawn, 80> drawn;
    std::vector<double> pointsShown;  // the clear score of every turn, in order
    int timeOvers = 0;
    int shifts = 0;
    bool keepEvents = true;

private:
    struct Screen;
    struct Hud;
    struct Points;
    struct Count;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Hud> hud_;
    std::unique_ptr<Points> points_;
    std::unique_ptr<Count> count_;
    std::unique_ptr<GamePlayData> play_;
    std::int64_t frame_ = 0;
    std::string event_;  // the text of the event being logged
    std::vector<std::string> events_;
    std::uint64_t logHash_ = 1469598103934665603ull;
};
