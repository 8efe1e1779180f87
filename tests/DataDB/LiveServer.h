#pragma once

// The real game server on a free loopback port with a fresh database, and the real player-data cache
// talking to it over HTTP, as the game does.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "server/GameServer.h"

struct LiveServer : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<gameserver::GameServer> server;
    UserDB* db = nullptr;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "appdata-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        gameserver::ServerOptions options;
        options.dbPath = (dir / "game.db").string();
        options.testInterface = true;
        options.log = [](const std::string&) {};
        server = std::make_unique<gameserver::GameServer>(options);
        server->start();
        AmfConfig::AMF_PATH = server->gatewayUrl();
        Config::deviceId = "device-under-test";
        db = &UserDB::getInstance();
    }
    void TearDown() override {
        LM_UserDB::_destroy();
        UserDB::_destroy();
        Config::_destroy();
        AmfConfig::AMF_PATH = "http://" + AmfConfig::DEFAULT_HOST + AmfConfig::GATEWAY_PATH;
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // Delivers replies until `done` holds; false after twenty seconds, a bound no loaded machine reaches.
    bool pump(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            db->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs one operation and waits for its answer.
    template <class Start>
    bool answerOf(Start start) {
        std::optional<bool> answer;
        start([&](bool ok) {
            EXPECT_FALSE(answer) << "answered twice";
            answer = ok;
        });
        EXPECT_TRUE(pump([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }
    // Creates the account, sets its stored fields on the server, and loads it as start-up does.
    void login(const std::string& name, const std::map<std::string, std::string>& fields = {}) {
        bool created = false;
        db->addCallCreate(
            name, "", [&](const ServerValue&) { created = true; },
            [&](const ServerValue&, const ServerValue&) { created = true; });
        ASSERT_TRUE(pump([&] { return created; }));
        for (const auto& [key, value] : fields)
            ASSERT_TRUE(server->setField(name, key, value)) << key;
        bool loaded = false;
        db->getFirstUserAllData(name, [&](const ServerValue& reply) {
            loaded = true;
            if (auto time = reply.get("time")) Config::GAME_START_TIME = time->toNumber().value_or(0) * 1000;
        });
        ASSERT_TRUE(pump([&] { return loaded; }));
        db->endStartUp();
    }
    // What the server holds.
    std::string stored(const std::string& name, const std::string& key) {
        auto row = server->player(name);
        if (!row) return "<no player>";
        auto it = row->find(key);
        return it == row->end() ? "<absent>" : it->second;
    }
    std::string cached(const std::string& key) { return db->getDataByField(key).asText(); }
};
