#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "DataDB/DBManager.h"
#include "board/views/gameUI/UICommaNumUnit.h"
#include "data/Config.h"
#include "data/LevelXP.h"
#include "pages/uiGame/GameTopUI.h"
#include "tests/pages/SharedAssets.h"

namespace {

// The bar reads the stored fields through the catalogue's reader, as the game points it at the cache.
class TopBarLevels : public pagetest::SharedAssets<> {
protected:
    void SetUp() override {
        Config::_ins().createUserData();
        DBManager::_ins().setFieldReader([this](const std::string& key) {
            auto it = fields.find(key);
            return it == fields.end() ? std::string() : it->second;
        });
        layer = std::make_shared<engine::Container>();
        h().stage().addChild(layer);
        bar = std::make_shared<GameTopUI>();
        bar->init(layer);
    }
    void TearDown() override {
        bar.reset();
        DBManager::destroy();
        SharedAssets::TearDown();
    }
    std::map<std::string, std::string> fields;
    std::shared_ptr<engine::Container> layer;
    std::shared_ptr<GameTopUI> bar;
};

// From the stored experience to the level, the text on the gauge and the gauge's frame.
TEST_F(TopBarLevels, TheGaugeShowsTheWayToTheNextLevel) {
    struct Case {
        std::string xp;
        int level;
        std::string text;
        int frame;
    };
    const Case cases[] = {
        {"0", 1, "0%", 19},        // a new player
        {"1521", 11, "0%", 19},    // just after the level-up from 10 to 11
        {"2565", 11, "49%", 9},    // halfway through level 11
        {"3610", 11, "99%", 1},    // the last point of level 11: never the full frame
        {"665621", 50, "MAX", 0},  // the top level
        {"999999", 50, "MAX", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        fields["xp"] = c.xp;
        Config::_ins().levelRef->level = 0;  // read afresh from the field
        bar->updateView();
        EXPECT_EQ(Config::_ins().levelRef->level, c.level);
        EXPECT_EQ(bar->infoXpRate->text(), c.text);
        EXPECT_EQ(bar->levelGauge->currentFrame(), c.frame);
        EXPECT_FALSE(bar->levelGauge->playing());
    }
}

// The bar registers itself; a second start only redraws, and an end detaches it once.
TEST_F(TopBarLevels, StartAttachesOnceAndRedrawsEachTime) {
    EXPECT_EQ(Config::_ins().topUI, bar.get());
    EXPECT_FALSE(bar->added());
    fields["cash"] = "7";
    bar->startEvent();
    fields["cash"] = "8";
    bar->startEvent();
    EXPECT_EQ(layer->numChildren(), 1);
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(bar->diaNum->numViews()[0]->textureName(), "uiNum0008");
    // Beneath what the layer holds already: the tutorial and the alert box cover it.
    auto above = std::make_shared<engine::Container>();
    layer->addChild(above);
    bar->endEvent();
    bar->startEvent();
    EXPECT_EQ(layer->getChildIndex(bar.get()), 0);
    bar->endEvent();
    bar->endEvent();
    EXPECT_FALSE(bar->added());
    EXPECT_EQ(layer->numChildren(), 1);
    bar.reset();
    EXPECT_EQ(Config::_ins().topUI, nullptr);
}

}  // namespace
