#pragma once

// The game against a server that goes away at a chosen call: stopped before it, storing it but never
// answering, restarted just before it, holding it unanswered past the wait, or the app ending with the
// call never sent. Each operation is played through its real screens, the server comes back, and then the
// server must hold exactly what the screens show, nothing lost and nothing twice.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/HttpGateway.h"
#include "data/GamePlayData.h"
#include "data/UserLocalDataManager.h"
#include "pages/resultGame/ResultWindow.h"
#include "tests/e2e/LobbyRun.h"
#include "tests/server/ServerTestSupport.h"

namespace e2e {

enum class Outage {
    Stopped,     // the server is killed before the call, and started again afterwards
    StoredDrop,  // the server stores the call and drops the connection unanswered
    Restarted,   // the server is restarted on its port and database just before the call
    Held,        // the server holds the call unanswered for 15 s of the game's clock, then does it
    AppEnds,     // the app ends before the call goes out, and starts again
};

inline const char* outageName(Outage o) {
    switch (o) {
        case Outage::Stopped:
            return "stopped";
        case Outage::StoredDrop:
            return "stored, then dropped";
        case Outage::Restarted:
            return "restarted";
        case Outage::Held:
            return "held";
        case Outage::AppEnds:
            return "the app ends";
    }
    return "";
}

// In front of the real gateway: when the call named `call` (a read or write command, or else the
// method) goes out for the `nth` time, `spring` runs first; with `swallow` the call never goes out.
class OutageGateway : public AmfGateway {
public:
    struct Trap {
        std::string call;
        int nth = 1;
        std::function<void()> spring;
        bool swallow = false;
        int seen = 0;
        bool sprung = false;
    };

    OutageGateway(std::shared_ptr<Trap> trap, std::unique_ptr<AmfGateway> real)
        : trap_(std::move(trap)), real_(std::move(real)) {}
    void setHandlers(Handlers handlers) override { real_->setHandlers(std::move(handlers)); }
    std::uint64_t call(const std::string& method, std::vector<engine::amf::Value> arguments) override {
        std::string name = method.substr(method.find('.') + 1);
        if ((name == "updateQuery" || name == "selectQuery") && !arguments.empty() && arguments[0].text())
            name = *arguments[0].text();
        Trap& t = *trap_;
        if (!t.sprung && name == t.call && ++t.seen == t.nth) {
            t.sprung = true;
            if (t.spring) t.spring();
            if (t.swallow) return ++swallowed_ + (std::uint64_t{1} << 40);
        }
        return real_->call(method, std::move(arguments));
    }
    void poll() override { real_->poll(); }
    void wait(int waitMs) override { real_->wait(waitMs); }
    void cancel(std::uint64_t callId) override { real_->cancel(callId); }

private:
    std::shared_ptr<Trap> trap_;
    std::unique_ptr<AmfGateway> real_;
    std::uint64_t swallowed_ = 0;
};

class OutageRun : public LobbyRun {
protected:
    // One operation of the table: its calls, failed in turn; the fields it changes as they are before
    // and once it is done; how its screens start it and what they say at its end.
    struct Operation {
        std::string name;
        std::vector<std::string> calls;
        std::map<std::string, std::string> fields;  // the player's stored fields to begin with
        std::map<std::string, std::string> after;   // the fields it changes, once done
        // A purchase the screen reports as failed is given back; every other operation is completed.
        bool givenBackWhenFailed = false;
        std::function<void()> prepare;        // from the lobby to just before the operation
        std::function<void()> start;          // what the player does
        std::function<bool()> finish;         // waits for the screen's last word: true when it says done
        std::function<void()> checkToo = {};  // what else must hold once it is over
    };

    static std::vector<Outage> allOutages() {
        return {Outage::Stopped, Outage::StoredDrop, Outage::Restarted, Outage::Held, Outage::AppEnds};
    }

    void beforeEntry() override {
        UserDB::_create(std::make_unique<OutageGateway>(trap, HttpGateway::toGameServer()));
    }

    // The operation with each of its calls failing in each way.
    void runTable(const Operation& op, const std::vector<Outage>& outages = allOutages()) {
        for (const std::string& call : op.calls) {
            for (Outage outage : outages) {
                SCOPED_TRACE(op.name + ": " + call + ", " + outageName(outage));
                runCase(op, call, outage);
                if (HasFatalFailure()) return;
            }
        }
    }

    // A returning player on a device of its own: the account made and its fields set on the server, the
    // device's store holding its name, the game started up to the lobby.
    void enterAs(const std::string& name, const std::map<std::string, std::string>& fields) {
        player = name;
        // Each from an address of its own, as players on their own phones are.
        const std::string remote =
            "10.4." + std::to_string(cases_ / 250) + "." + std::to_string(cases_ % 250 + 1);
        ASSERT_NE(server.createPlayerFrom(remote, name, "device-" + name), "") << name;
        for (const auto& [key, value] : fields)
            ASSERT_TRUE(server->setField(name, key, value)) << key;
        newDevice();
        store->set("id", name);
        store->set("story", true);
        launch("device-" + name);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        toLobby();
    }

    void runCase(const Operation& op, const std::string& call, Outage outage) {
        enterAs(op.name + std::to_string(cases_++), op.fields);
        ASSERT_FALSE(HasFatalFailure());
        if (op.prepare) op.prepare();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(serverIdle());
        std::map<std::string, std::string> before;
        for (const auto& [key, value] : op.after)
            before[key] = stored(key);
        arm(outage, call);
        op.start();
        ASSERT_TRUE(until([&] { return trap->sprung; })) << "the call never went out";
        bool done = true;
        if (outage == Outage::AppEnds) {
            relaunch();
        } else {
            done = op.finish();
            // No screen waits longer than the wait for a server that does not answer.
            if (outage == Outage::Held) {
                EXPECT_LE(h->runtime().nowMs() - heldAt_, AmfConfig::WAIT_MS + 200);
            }
            recover(outage);
        }
        ASSERT_FALSE(HasFatalFailure());
        const auto& want = op.givenBackWhenFailed && !done ? before : op.after;
        expectHeld(want);
        if (op.checkToo) op.checkToo();
        if (outage == Outage::StoredDrop) {
            relaunch();
            expectHeld(want);
        }
    }

    void arm(Outage outage, const std::string& call, int nth = 1) {
        *trap = OutageGateway::Trap{};
        trap->call = call;
        trap->nth = nth;
        switch (outage) {
            case Outage::Stopped:
                trap->spring = [this] { server.stop(); };
                break;
            case Outage::StoredDrop:
                trap->spring = [this] { server->injectFailure("*", {gameserver::FailureKind::StoredDrop}); };
                break;
            case Outage::Restarted:
                trap->spring = [this] { server.restart(); };
                break;
            case Outage::Held:
                trap->spring = [this] {
                    heldAt_ = h->runtime().nowMs();
                    server->injectFailure("*", {gameserver::FailureKind::Hold});
                };
                break;
            case Outage::AppEnds:
                trap->swallow = true;
                break;
        }
    }

    // The server is back (a held call done after 15 s), and the game meets it again.
    void recover(Outage outage) {
        if (outage == Outage::Stopped) server.start();
        if (outage == Outage::Held) {
            const std::int64_t end = heldAt_ + HELD_MS;
            if (h->runtime().nowMs() < end) h->advance(end - h->runtime().nowMs());
            server->releaseHeld();
        }
        contact();
    }
    // Nothing else asked of the server: what is owed goes out on its own.
    void contact() {
        h->advance(AmfManager::RETRY_MS);
        ASSERT_TRUE(serverIdle());
    }
    // The player's device starts the game again, with the store it kept, and meets the server.
    void relaunch() {
        launch("device-" + player);
        ASSERT_TRUE(until([&] { return entry->isGameStart; }));
        contact();
    }

    // What the server holds is what the screens show (the cache they draw from), and is `want`.
    void expectHeld(const std::map<std::string, std::string>& want) {
        for (const auto& [key, value] : want) {
            EXPECT_EQ(stored(key), value) << key;
            EXPECT_EQ(cached(key), stored(key)) << key << " shown";
        }
        EXPECT_TRUE(UserDB::getInstance().outbox().empty()) << "something is still owed";
    }

    // Waits for one of the alerts; true for `done`, false for `failed`.
    bool endsWith(const std::string& done, const std::string& failed) {
        const bool ended =
            until([&] { return !alert().waiting() && (alertShows(done) || alertShows(failed)); });
        EXPECT_TRUE(ended) << "the screen said nothing; it shows \"" << alert().viewText->text() << "\"";
        return ended && alertShows(done);
    }

    // From the lobby into a game with a pet, through the item screen and the tutorial when it comes;
    // back once the start sequence has charged the game.
    void playAGame(int pet = 5) {
        Config::_ins().localDB->setUserPetType(pet);
        press(*lobby().btStart);
        h->advance(2 * SETTLE_MS);
        ASSERT_TRUE(items().shown());
        press(*items().btStart);
        if (game().helpWindow->shown()) {
            h->advance(400);
            press(*game().helpWindow->btClose);
            h->advance(400);
        }
        ASSERT_TRUE(game().gameRunning);
        ASSERT_TRUE(until([] { return Config::GAMMING && UserDB::getInstance().amf->stack.empty(); }));
    }
    // The game ends as one of these points, coins and bosses beaten leaves its play data.
    void endTheGame(double score = 20000, double coins = 300, int bosses = 5) {
        GamePlayData& play = *Config::_ins().gamePlayData;
        play.score = score;
        play.coin = coins;
        play.clearCount = bosses;
        play.clearLineNum = bosses % 19;
        game().endGame();
    }
    ResultWindow& result() { return *game().resultWindow; }
    // The game day of the server's time now.
    int today() {
        const double dayMs = GameTimeManger::dayToSec * 1000.0;
        return static_cast<int>(
                   std::floor((static_cast<double>(server->nowMs()) - GameTimeManger::epochMs()) / dayMs)) +
               1;
    }

    // A native form's field typed into and committed, as the input method does.
    void typeInto(const engine::NativeClip& form, const std::string& child, const std::string& text) {
        tapNative(form, child);
        h->textInput(text);
        h->step();
    }

    static constexpr std::int64_t HELD_MS = 15000;
    std::shared_ptr<OutageGateway::Trap> trap = std::make_shared<OutageGateway::Trap>();

private:
    int cases_ = 0;
    std::int64_t heldAt_ = 0;
};

}  // namespace e2e
