#pragma once

// The game headless over the lobby, logged in as a returning player whose fields and friends were set
// on the real server first, with the calls the game sends recorded in order: the fixture of the shop
// and the social windows.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/HttpGateway.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "engine/native/NativeClip.h"
#include "pages/addFriend/FriendAddWindow.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "pages/coupon/CouponWindow.h"
#include "pages/message/MessageWindow.h"
#include "tests/e2e/GameRun.h"
#include "tests/server/ServerTestSupport.h"

namespace e2e {

// The real gateway, keeping a line for each call it sends: the method without "ServiceManager.", then
// its arguments; a write reads "updateQuery updateCash 40", a read "selectQuery getGift".
class RecordingGateway : public AmfGateway {
public:
    RecordingGateway(std::shared_ptr<std::vector<std::string>> calls, std::unique_ptr<AmfGateway> real)
        : calls_(std::move(calls)), real_(std::move(real)) {}
    void setHandlers(Handlers handlers) override { real_->setHandlers(std::move(handlers)); }
    std::uint64_t call(const std::string& method, std::vector<engine::amf::Value> arguments) override {
        const std::string name = method.substr(method.find('.') + 1);
        const bool write = name == "updateQuery";
        std::string line = name;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // The uid of a read or a write is the session's own; it is left out.
            if ((write || name == "selectQuery") && i == 1) continue;
            line += " " + text(arguments[i], write && i == 2);
        }
        calls_->push_back(line);
        return real_->call(method, std::move(arguments));
    }
    void poll() override { real_->poll(); }

private:
    static std::string text(const engine::amf::Value& v, bool joined) {
        if (const std::string* s = v.text()) return *s;
        if (const auto* items = v.list(); items && joined) {
            std::string out;
            for (const auto& item : items->items)
                out += (out.empty() ? "" : ",") + text(item, false);
            return out;
        }
        return engine::amf::describe(v);
    }
    std::shared_ptr<std::vector<std::string>> calls_;
    std::unique_ptr<AmfGateway> real_;
};

// Stands for what the lobby (still a stand-in here) is asked by the windows over it: the calls are
// counted, and its showing and hiding go on to the stand-in.
struct LobbyRecorder : PageView, MainLobby {
    explicit LobbyRecorder(PageView& standIn) : lobby(standIn) {}
    void startEvent() override { lobby.startEvent(); }
    void endEvent() override { lobby.endEvent(); }
    void reloadData() override { ++reloads; }
    void updateLife() override { ++lifeRedraws; }
    PageView& lobby;
    int reloads = 0;
    int lifeRedraws = 0;
};
// Sits in front of the real top bar: notes the diamonds and coins of the cache at each redraw it is
// asked for, then lets the bar redraw.
struct TopBarRecorder : TopBar {
    void updateView() override {
        UserDB& db = UserDB::getInstance();
        shown.push_back(db.getDataByField("cash").asText() + "/" + db.getDataByField("coin").asText());
        if (real) real->updateView();
    }
    void updateCoinUseItem(double remainCoin) override {
        if (real) real->updateCoinUseItem(remainCoin);
    }
    TopBar* real = nullptr;
    std::vector<std::string> shown;
};

class SocialRun : public GameRun {
protected:
    static constexpr const char* DEVICE = "social-device";

    // A player of the server, made through the gateway by a device of its own; returns the uid.
    std::string addPlayer(const std::string& name, const std::map<std::string, std::string>& fields = {},
                          const std::string& device = "") {
        gameserver::test::TestClient client(server->port());
        auto created = client.call("createUserID3", {name, device.empty() ? "dev-" + name : device, ""});
        EXPECT_EQ(created.get("error_code"), "0") << name;
        for (const auto& [key, value] : fields)
            EXPECT_TRUE(server->setField(name, key, value)) << name << " " << key;
        return server.stored(name, "uid");
    }

    // The player on this device as a returning player: made on the server with its fields, the device
    // store holding its name, then the game started up to the lobby.
    void logIn(const std::string& name, const std::map<std::string, std::string>& fields = {},
               int width = 480, int height = 800) {
        addPlayer(name, fields, DEVICE);
        store->set("id", name);
        store->set("story", true);
        launch(DEVICE, width, height);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        touchTitle();
        h->advance(400);
        ASSERT_TRUE(game().nowMain);
        lobby = std::make_shared<LobbyRecorder>(*game().mainPage);
        Config::_ins().main = lobby.get();
        topBar.real = Config::_ins().topUI;
        Config::_ins().topUI = &topBar;
        calls->clear();
        events().clear();
    }
    void TearDown() override {
        if (entry && Config::_ins().topUI == &topBar) {
            Config::_ins().topUI = topBar.real;
            Config::_ins().main = nullptr;
        }
        GameRun::TearDown();
    }
    void beforeEntry() override {
        UserDB::_create(std::make_unique<RecordingGateway>(calls, HttpGateway::toGameServer()));
    }

    // Steps until every call sent has been answered.
    bool settled() {
        return until([] { return UserDB::getInstance().amf->stack.empty(); });
    }

    AlertPop& alert() { return *game().alert; }
    // The alert box shows the kind's text (after the prefix), with these buttons.
    bool alertShows(const std::string& kind, bool close, bool ok) {
        const AlertPop& a = alert();
        const std::string text = AlertText::getInstance().getText(kind);
        const std::string& shown = a.viewText->text();
        return a.isOpen() && shown.size() >= text.size() &&
               shown.compare(shown.size() - text.size(), text.size(), text) == 0 &&
               a.btClose->visible() == close && a.btOk->visible() == ok;
    }
    bool waitingBox() { return alert().isOpen() && alertShows(AlertPop::WAITING, false, false); }
    // Steps until the waiting box has given way to the kind's alert.
    ::testing::AssertionResult answeredWith(const std::string& kind, bool close, bool ok) {
        if (until([&] { return alertShows(kind, close, ok) && !alert().waiting(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << kind << "\" alert; shown: \""
                                             << alert().viewText->text() << "\" open " << alert().isOpen();
    }
    void pressOk() { h->tap(*alert().btOk); }
    void pressClose() { h->tap(*alert().btClose); }

    // Opens the message window as the bottom menu does and waits until it is armed.
    void openMessages() {
        h->tap(*game().subUI->btRef[GameSubUI::MESSAGE]);
        ASSERT_TRUE(until([&] { return game().messageWindow->armed(); }));
        h->advance(100);
    }
    void closeMessages() {
        h->tap(*game().messageWindow->closeBt);
        h->advance(400);
    }

    // The analytics events sent, as "category action label".
    std::vector<engine::RecordingTracker::Call>& events() { return h->fakes().tracker->calls; }
    std::vector<std::string> eventLines(const std::string& category = "") {
        std::vector<std::string> out;
        for (const auto& c : events()) {
            if (c.kind != "event" || (!category.empty() && c.args[0] != category)) continue;
            out.push_back(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        }
        return out;
    }

    // Types into a field of a native clip through the input method, as a player does: a tap to focus,
    // then for each syllable its composition steps, the last of which is committed. A syllable given
    // with `composing` left open stays in composition.
    void typeInto(const engine::NativeClip& clip, const std::string& child,
                  const std::vector<std::vector<std::string>>& syllables, bool lastComposing = false) {
        tapNative(clip, child);
        for (std::size_t s = 0; s < syllables.size(); ++s) {
            const auto& steps = syllables[s];
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const bool commit = i + 1 == steps.size() && !(lastComposing && s + 1 == syllables.size());
                if (commit) {
                    h->textInput(steps[i]);
                } else {
                    h->textEditing(steps[i]);
                }
                h->step();
            }
        }
    }
    // Plain text, committed at once.
    void typeInto(const engine::NativeClip& clip, const std::string& child, const std::string& text) {
        typeInto(clip, child, std::vector<std::vector<std::string>>{{text}});
    }

    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<LobbyRecorder> lobby;
    TopBarRecorder topBar;
};

}  // namespace e2e
