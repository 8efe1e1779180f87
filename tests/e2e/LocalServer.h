#pragma once

// The real game server in process, on a free loopback port with a fresh database, and the way a
// headless run waits for its replies.

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DataDB/amf/AmfConfig.h"
#include "engine/net/Remoting.h"
#include "engine/runtime/Harness.h"
#include "server/GameServer.h"

namespace e2e {

class LocalServer {
public:
    LocalServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "startup-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        options_.dbPath = (dir_ / "game.db").string();
        options_.testInterface = true;
        options_.log = [](const std::string&) {};
        start();
        AmfConfig::AMF_PATH = server_->gatewayUrl();
    }
    ~LocalServer() {
        AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    gameserver::GameServer& operator*() { return *server_; }
    gameserver::GameServer* operator->() { return server_.get(); }

    // A stored field of a player, "<no player>" or "<absent>".
    std::string stored(const std::string& name, const std::string& key) {
        auto row = server_->player(name);
        if (!row) return "<no player>";
        auto it = row->find(key);
        return it == row->end() ? "<absent>" : it->second;
    }
    bool hasPlayer(const std::string& name) { return server_->player(name).has_value(); }

    // A player made as from a network address of the test's choosing (the game's own calls all come from
    // this machine's one); its uid, or "" when it was refused.
    std::string createPlayerFrom(const std::string& remote, const std::string& name,
                                 const std::string& device) {
        engine::amf::Packet p;
        p.messages.push_back(engine::amf::makeRequest("ServiceManager.createUserID3", 1, {name, device, ""}));
        const std::vector<std::byte> bytes = engine::amf::encodePacket(p);
        server_->gateway().handle({bytes, "", remote});
        return hasPlayer(name) ? stored(name, "uid") : std::string();
    }

    // The server's clock follows the harness's: each step moves the server's time on by as much as the
    // harness's clock moved (through the test interface's clock offset), on top of real time. A game
    // that lasts a minute on the harness lasts a minute for the server's settlement and rate rules too,
    // however fast the harness runs it.
    [[nodiscard]] engine::Subscription follow(engine::Harness& h) {
        auto seen = std::make_shared<std::int64_t>(h.clock().nowMs());
        return h.runtime().addPoller([this, &h, seen] {
            const std::int64_t now = h.clock().nowMs();
            if (now > *seen) {
                // A stopped server's clock goes on too, so it starts again where the harness is.
                if (server_)
                    server_->setClockOffsetMs(server_->clockOffsetMs() + (now - *seen));
                else
                    clockOffsetMs_ += now - *seen;
            }
            *seen = now;
        });
    }

    // The server goes away, as a killed one does: its port refuses every call until start() brings it
    // back on the same port and database, with nothing of what it held in memory but its clock, which
    // goes on where the harness left it.
    void stop() {
        if (!server_) return;
        clockOffsetMs_ = server_->clockOffsetMs();
        server_.reset();
    }
    void start() {
        if (server_) return;
        server_ = std::make_unique<gameserver::GameServer>(options_);
        server_->setClockOffsetMs(clockOffsetMs_);
        server_->start();
        options_.port = server_->port();
    }
    void restart() {
        stop();
        start();
    }
    bool running() const { return server_ != nullptr; }

private:
    std::filesystem::path dir_;
    gameserver::ServerOptions options_;
    std::int64_t clockOffsetMs_ = 0;  // kept across a restart
    std::unique_ptr<gameserver::GameServer> server_;
};

// A failure that holds a call's answer until the test lets it go (releaseDelays), however slowly the
// test runs; a minute at most.
inline gameserver::Failure heldAnswer() {
    return {gameserver::FailureKind::Delay, 60000};
}

// One frame step of the harness without drawing it: drawing a frame costs far more than stepping one.
inline void stepUndrawn(engine::Harness& h) {
    engine::Runtime& rt = h.runtime();
    h.clock().set(rt.originMs() + engine::Runtime::stepDueMs(rt.nextStepIndex()));
    rt.step();
}

// Runs frame steps of the harness, about one per real millisecond so the server's replies can come in,
// until the predicate holds, and draws once; false after `seconds` of real time or when the app quit.
inline bool stepUntil(engine::Harness& h, const std::function<bool()>& done, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    engine::Runtime& rt = h.runtime();
    bool held = done();
    while (!held && !rt.quitRequested() && std::chrono::steady_clock::now() < end) {
        stepUndrawn(h);
        held = done();
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rt.render();
    return held;
}

}  // namespace e2e
