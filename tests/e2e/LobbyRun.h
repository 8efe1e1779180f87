#pragma once

// The lobby screens headless: a player whose stored fields the test sets on the server, logged in on
// the game and brought to the lobby, with the ways to reach each lobby screen as a player does.

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "DataDB/amf/UserDB.h"
#include "data/GameTimeManger.h"
#include "pages/alertWin/AlertBackAct.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "pages/bgLayerView.h"
#include "pages/dailyBonus/DayWindow.h"
#include "pages/friendList/FriendList.h"
#include "pages/help/HelpWindow.h"
#include "pages/main/LifeManager.h"
#include "pages/main/MainPage.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/selectMap/UpgradeWin.h"
#include "pages/selectMonster/viewSelectMonster.h"
#include "pages/shop/ShopCell.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "pages/viewCollection/ColectionView.h"
#include "tests/e2e/GameRun.h"

namespace e2e {

class LobbyRun : public GameRun {
protected:
    static constexpr double MIN = 60 * 1000;
    // Long enough for any slide of the lobby screens to end (the lobby's takes 0.55 s).
    static constexpr int SETTLE_MS = 700;

    // An account made on the server from a device of its own, before the game starts; its uid.
    std::string makePlayer(const std::string& name) {
        const std::string device = Config::deviceId;
        Config::deviceId = "friend-device-" + name;
        std::string uid;
        bool done = false;
        UserDB& db = UserDB::getInstance();
        db.addCallCreate(
            name, "",
            [&](const ServerValue& reply) {
                if (const ServerValue* id = reply.get("uid")) uid = id->asText();
                done = true;
            },
            [&](const ServerValue&, const ServerValue&) { done = true; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < end) {
            db.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        UserDB::_destroy();
        Config::deviceId = device;
        EXPECT_FALSE(uid.empty()) << "no account for " << name;
        return uid;
    }

    // The player `name` on a device of its own, with the stored fields set on the server before the
    // game reads them, brought from the title to the lobby.
    void playerInLobby(const std::string& name, const std::map<std::string, std::string>& fields = {}) {
        player = name;
        createAccount("device-" + name, name);
        for (const auto& [key, value] : fields)
            ASSERT_TRUE(server->setField(name, key, value)) << key;
        if (!fields.empty()) {
            launch("device-" + name);
            ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        }
        toLobby();
    }
    // From the title (the story skipped on a first launch) to the lobby, slid in and armed.
    void toLobby() {
        GameRun::toLobby();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(lobby().armed());
    }
    void toItemScreen() {
        press(*lobby().btStart);
        h->advance(2 * SETTLE_MS);  // the lobby slides out, then the item screen in
        ASSERT_TRUE(items().shown());
    }
    void toPetScreen() {
        toItemScreen();
        press(*items().btPet);
        h->advance(SETTLE_MS);
        ASSERT_TRUE(pets().shown());
    }

    MainPage& lobby() { return *game().mainPage; }
    SelectMapView& items() { return *game().selectMap; }
    viewSelectMonster& pets() { return *game().selectMonster; }
    DayWindow& day() { return *game().dayWindow; }
    ShopLM& shop() { return *game().shopWindow; }
    // Once the shop has dropped in, its close; then, unless told not to wait, its rise away.
    void closeShop(bool waitForTheRise = true) {
        h->advance(400);
        press(*shop().closeBt);
        if (waitForTheRise) h->advance(400);
    }
    // A pack bought on a tab of the open shop, confirmed; true once the purchase has ended.
    bool buyInShop(int tab, int pack, const std::string& resultKind) {
        h->advance(400);
        press(*shop().tabs()[static_cast<std::size_t>(tab)]->packButtons()[static_cast<std::size_t>(pack)]);
        if (!alertShows(AlertPop::BUYITEM)) return false;
        pressOk();
        const bool ended = alertOf(resultKind);
        if (ended) pressOk();
        return ended;
    }
    AlertPop& alert() { return *game().alert; }
    GameTimeManger& clock() { return *Config::_ins().gameTimeManger; }
    double now() { return clock().getNowTime(); }

    void press(const engine::DisplayObject& node) { h->tap(node); }
    // The alert box shows the text of this kind (after any prefix).
    bool alertShows(const std::string& kind) {
        const std::string& text = AlertText::getInstance().getText(kind);
        const std::string& shown = alert().viewText->text();
        return alert().isOpen() && shown.size() >= text.size() &&
               shown.compare(shown.size() - text.size(), text.size(), text) == 0;
    }
    void pressOk() { press(*alert().btOk); }
    void pressClose() { press(*alert().btClose); }
    // Waits until every queued server call has been answered.
    bool serverIdle() {
        return until([] { return UserDB::getInstance().amf->stack.empty(); });
    }
    // Waits for an alert of that kind.
    bool alertOf(const std::string& kind) {
        return until([&] { return alertShows(kind); });
    }
    // Steps until `done` holds, noting the command of each server call as it is sent.
    bool recordCommands(std::vector<std::string>& sent, const std::function<bool()>& done) {
        std::uint64_t last = 0;
        return until([&] {
            const AmfManager& amf = *UserDB::getInstance().amf;
            if (amf.progress && !amf.stack.empty() && amf.stack.front().sequence != last) {
                EXPECT_TRUE(last == 0 || amf.stack.front().sequence == last + 1) << "a call went by unseen";
                last = amf.stack.front().sequence;
                sent.push_back(amf.stack.front().data.command);
            }
            return done();
        });
    }

    std::string stored(const std::string& key) { return server.stored(player, key); }

    std::string player;
};

}  // namespace e2e
