#pragma once

// A player's game settled on the result screen: the account made and its stored fields set through the
// server's test interface, a relaunch that reads them, the lobby, the item screen and a game whose play
// data are filled as a finished game leaves them, then the settlement, with every server call the game
// sends recorded in order.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Game.h"
#include "board/views/gameUI/CommaNumUIPinkUnit.h"
#include "board/views/gameUI/UICommaNumUnit.h"
#include "data/GamePlayData.h"
#include "data/GameTimeManger.h"
#include "data/UserLocalDataManager.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/help/HelpWindow.h"
#include "pages/resultGame/ResultWindow.h"
#include "pages/uiGame/GameTopUI.h"
#include "tests/e2e/GameRun.h"

namespace e2e {

// The number a digit row shows, read back from its glyphs: "uiNum0000" to "uiNum0009", "uiNum0011" (comma),
// "uiNum0012" (minus); "uiPinknum10" (zero), "uiPinknum1" to "uiPinknum9", "uiPinknum12" (comma).
inline std::string digits(const DigitRow& row) {
    std::string out;
    for (const auto& slot : row.numViews()) {
        if (!slot->visible()) continue;
        const std::string name = slot->textureName();
        const bool pink = name.starts_with("uiPinknum");
        const int glyph = std::stoi(name.substr(pink ? 9 : 5));
        if (pink) {
            out += glyph == 12 ? "," : glyph == 10 ? "0" : std::to_string(glyph);
        } else {
            out += glyph == 11 ? "," : glyph == 12 ? "-" : std::to_string(glyph);
        }
    }
    return out;
}

class ResultRun : public GameRun {
public:
    struct FinishedGame {
        double score = 0;
        double coin = 0;
        int clearCount = 0;
        bool clearBoss = false;
        double xpRate = 0;
        std::string useItemData = " 0,0,0,0,0,0,0";
    };
    // One server call as it was in flight: the write or read command and its values.
    struct Call {
        std::string command;
        std::vector<std::string> values;
        bool operator==(const Call&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Call& c) {
            out << c.command;
            for (const auto& v : c.values)
                out << " " << v;
            return out;
        }
    };

protected:
    // A player with these stored fields, launched again so the game reads them, at the title. In the
    // values "{today}" stands for the game day and "{now}" for the server's time in milliseconds.
    void player(const std::string& name, const std::map<std::string, std::string>& fields) {
        user = name;
        calls.clear();
        lastSequence_ = 0;
        lastQueued_ = 0;
        createAccount("device-" + name, name);
        const std::string day = std::to_string(today());
        const std::string now = std::to_string(server->nowMs());
        for (auto [key, value] : fields) {
            for (const auto& [mark, text] :
                 {std::pair{std::string("{today}"), day}, std::pair{std::string("{now}"), now}})
                if (auto at = value.find(mark); at != std::string::npos) value.replace(at, mark.size(), text);
            ASSERT_TRUE(server->setField(name, key, value)) << key;
        }
        launch("device-" + name);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    }
    // From the lobby through the item screen (and the tutorial when it comes) into a game with the pet.
    void startGame(int pet) {
        Config::_ins().localDB->setUserPetType(pet);
        tapButton("lobby", game().mainPage->btStart);
        h->advance(1400);  // the lobby slides out, the item screen in
        startFromItemScreen();
    }
    // `afterStart` runs as soon as Start has been pressed.
    void startFromItemScreen(const std::function<void()>& afterStart = {}) {
        ASSERT_TRUE(game().selectMap->shown());
        tapButton("item screen", game().selectMap->btStart);
        if (afterStart) afterStart();
        if (game().helpWindow->shown()) {
            h->advance(400);  // the tutorial drops in
            tapButton("tutorial", game().helpWindow->btClose);
            h->advance(400);  // and rises away
        }
        ASSERT_TRUE(game().gameRunning);
        // The start sequence charges the start items and one life; the settlement's calls come after.
        ASSERT_TRUE(settle([] { return Config::GAMMING && UserDB::getInstance().amf->stack.empty(); }));
        clearCalls();
    }
    // The game ends as a finished one leaves its play data; the result opens.
    void endGame(const FinishedGame& g) {
        GamePlayData& play = *Config::_ins().gamePlayData;
        play.score = g.score;
        play.coin = g.coin;
        play.clearCount = g.clearCount;
        play.clearLineNum = g.clearCount % 19;
        play.clearBoss = g.clearBoss;
        Config::_ins().xpRate = g.xpRate;
        Config::_ins().useItemData = g.useItemData;
        game().endGame();
        record();
    }

    ResultWindow& result() { return *game().resultWindow; }
    GameTopUI& topBar() { return *game().topUI; }
    AlertPop& alert() { return *game().alert; }

    // Steps until the predicate holds, recording each call in flight and checking that the result
    // offers no control while it settles.
    bool settle(const std::function<bool()>& done, int seconds = 20) {
        return stepUntil(
            *h,
            [&] {
                record();
                return done();
            },
            seconds);
    }
    bool settled() {
        return settle([&] { return result().state() == ResultWindow::State::Result; });
    }
    // Every call the result screen queued has been answered.
    bool idle() {
        return settle([] { return UserDB::getInstance().amf->stack.empty(); });
    }
    void record() {
        const AmfManager& amf = *UserDB::getInstance().amf;
        if (amf.progress && !amf.stack.empty() && amf.stack.front().sequence != lastSequence_) {
            const AmfManager::Entry& e = amf.stack.front();
            Call call{e.data.command, {}};
            for (const ServerValue& v : e.data.sendArray)
                call.values.push_back(v.asText());
            calls.push_back(std::move(call));
            // What the device owes goes ahead of the queue out of turn; the queue's own calls come in order.
            if (!e.owed) {
                EXPECT_TRUE(lastQueued_ == 0 || e.sequence == lastQueued_ + 1) << "a call went by unseen";
                lastQueued_ = e.sequence;
            }
            lastSequence_ = e.sequence;
        }
        if (game().resultWindow && result().state() == ResultWindow::State::Settling) {
            EXPECT_FALSE(result().closeBt->visible());
            EXPECT_FALSE(result().btOk->visible() || result().btStart->visible());
            EXPECT_TRUE(result().loading->visible());
            EXPECT_TRUE(result().loading->parent());
        }
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.command);
        return out;
    }
    void clearCalls() { calls.clear(); }

    std::string stored(const std::string& key) { return server.stored(user, key); }
    int today() const { return Config::_ins().gameTimeManger->dayIndex; }
    // The analytics events sent so far, as category, action, label.
    std::vector<std::vector<std::string>> events(const std::string& category) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : h->fakes().tracker->calls)
            if (call.kind == "event" && !call.args.empty() && call.args[0] == category)
                out.push_back(call.args);
        return out;
    }
    // Server failures on the next calls of a method, after `pass` calls of it that go through.
    void failAfter(const std::string& method, int pass, gameserver::FailureKind kind, int delayMs = 0) {
        failAfter(method, pass, gameserver::Failure{kind, delayMs});
    }
    void failAfter(const std::string& method, int pass, gameserver::Failure failure) {
        for (int i = 0; i < pass; ++i)
            server->injectFailure(method, {gameserver::FailureKind::Delay, 0});
        server->injectFailure(method, failure);
    }

    std::string user;
    std::vector<Call> calls;

private:
    std::uint64_t lastSequence_ = 0;
    std::uint64_t lastQueued_ = 0;
};

}  // namespace e2e
