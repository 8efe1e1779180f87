#pragma once

// The game screen on its own, drawn headless from the build's assets: the real screen with its clips on
// the harness's animation clock and its units on the game loop, the board and the server left out. The
// sounds and the boss view's reactions are recorded.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/DBManager.h"
#include "board/controller/GameLoopManager.h"
#include "board/views/gameUI/GameTimer.h"
#include "data/Config.h"
#include "engine/runtime/Harness.h"
#include "pages/GameLayerView.h"
#include "tests/pages/SharedAssets.h"

namespace pagetest {

struct RecordedSound : GameSound {
    std::vector<std::string> played;
    void playSound(const std::string& name) override { played.push_back(name); }
    void playNextComboSnd(double) override {}
    void pauseBg() override {}
    void playBg() override {}
    void setBg(double) override {}
    void setEffect(double) override {}
    int count(const std::string& name) const {
        return static_cast<int>(std::count(played.begin(), played.end(), name));
    }
};

class GameScreenFixture : public SharedAssets<800> {
protected:
    void SetUp() override {
        Config::BOARD_START_Y = 206;
        GameLoopManager::_ins().init();
        fields = {{"pet", "1111111"}, {"lvtime", "0"}, {"lvflower", "0"}, {"coin", "0"}};
        DBManager::_ins().setFieldReader([this](const std::string& key) {
            auto it = fields.find(key);
            return it == fields.end() ? std::string() : it->second;
        });
        screen = std::make_shared<GameLayerView>(h().runtime(), h().host().animationClock());
        h().stage().addChild(screen);
        screen->setVisible(true);
        Config::_ins().snd = &sound;
        frames = h().runtime().onFrame([] { GameLoopManager::_ins().frame(); });
        GameLoopManager::_ins().playGame();
    }
    void TearDown() override {
        frames = {};
        Config::_ins().snd = nullptr;
        h().stage().removeChildren();
        screen.reset();
        GameLoopManager::destroy();
        DBManager::destroy();
        Config::WAITING = false;
        Config::boardCheck = nullptr;
        h().host().animationClock().purge();
        SharedAssets<800>::TearDown();
    }

    GameTimer& timer() { return *screen->hud().timer; }
    engine::AnimationClock& clips() { return h().host().animationClock(); }
    static double B() { return Config::BOARD_START_Y; }

    std::map<std::string, std::string> fields;
    std::shared_ptr<GameLayerView> screen;
    RecordedSound sound;
    engine::Subscription frames;
};

}  // namespace pagetest
