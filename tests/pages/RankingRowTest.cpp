// A ranking row's rank number, drawn headless from the generated assets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/UserDB.h"
#include "board/views/gameUI/NumUnitRanking.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Timer.h"
#include "pages/friendList/FriendCell.h"
#include "tests/pages/SharedAssets.h"

namespace {

class RankingRow : public pagetest::SharedAssets<> {
protected:
    void TearDown() override {
        Config::_ins().gameTimeManger = nullptr;
        clock.reset();
        UserDB::_destroy();
        SharedAssets::TearDown();
    }
    // The game clock, for the send-life cooldowns.
    void startClock() {
        clock = std::make_unique<GameTimeManger>(ms, [this](std::int64_t p) { return timers.make(p); });
        Config::_ins().gameTimeManger = clock.get();
    }
    std::shared_ptr<engine::ManualClock> ms = std::make_shared<engine::ManualClock>(0);
    engine::TimerSet timers{ms};
    std::unique_ptr<GameTimeManger> clock;

    // A ranking of n players, best first.
    static void ranking(int n) {
        auto& entries = UserDB::getInstance().getFriendData().rankingData;
        entries.clear();
        for (int i = 0; i < n; ++i)
            entries.push_back({"uid" + std::to_string(i), "p" + std::to_string(i), 2000000.0 - i, i % 7, 0});
    }
};

// Every rank a row can be handed shows whole, in its digits, on the row's rank column left of the pet:
// up to three digits at the full height and further left as the number grows, longer ranks shrunk into
// the same width.
TEST_F(RankingRow, EveryRankShowsWholeBesideThePet) {
    ranking(12400);
    auto row = std::make_shared<FriendCell>(FriendCell::TYPE_FRIEND);
    h().stage().addChild(row);
    const double full = 25.0 / 39;
    struct Case {
        int rank;
        double x, scale;
    };
    for (const Case& c : std::vector<Case>{{4, 24, full},
                                           {10, 14, full},
                                           {100, 6, full},
                                           {999, 6, full},
                                           {1000, 6, full * 3 / 4},
                                           {1001, 6, full * 3 / 4},
                                           {12345, 6, full * 3 / 5}}) {
        SCOPED_TRACE(c.rank);
        row->setRankingIndex(c.rank);
        const NumUnitRanking& number = *row->ranking2;
        ASSERT_TRUE(number.visible());
        EXPECT_FALSE(row->ranking->visible());
        const std::string digits = std::to_string(c.rank);
        std::string shown;
        for (const auto& slot : number.numViews())
            if (slot->visible()) shown += slot->textureName().substr(std::string("main_NS").size());
        EXPECT_EQ(shown, digits);
        EXPECT_DOUBLE_EQ(number.x(), c.x);
        EXPECT_NEAR(number.scaleX(), c.scale, 1e-12);
        EXPECT_DOUBLE_EQ(number.scaleY(), number.scaleX());
        // Right of the number lies the pet; the shrunk number keeps its middle on the full one's.
        EXPECT_LE(number.x() + 26 * number.scaleX() * static_cast<double>(digits.size()),
                  row->petView->x() + 1e-9);
        EXPECT_NEAR(number.y() + 39 * number.scaleY() / 2, 24 + 25.0 / 2, 1e-9);
    }
}

// A row that is blanked shows no cooldown of the entry it held, not even until its next refresh.
TEST_F(RankingRow, ABlankedRowHidesItsCooldown) {
    startClock();
    ranking(2);
    auto& entries = UserDB::getInstance().getFriendData().rankingData;
    entries[1].life = clock->getNextLifeTime();
    auto row = std::make_shared<FriendCell>(FriendCell::TYPE_FRIEND);
    for (bool byTheList : {true, false}) {
        SCOPED_TRACE(byTheList ? "a row beyond the ranking" : "an entry that has gone");
        row->setRankingIndex(2);
        ASSERT_TRUE(row->offSendEnergy->visible());
        ASSERT_TRUE(row->offRemainTimeText->visible());
        EXPECT_FALSE(row->enrgyBt->visible());
        if (byTheList) {
            row->offRanking();
        } else {
            // As the list redraws its rows after the ranking was loaded again without that friend.
            const FriendRankingData held = entries[1];
            entries.pop_back();
            row->inits();
            row->setRankingIndex(2);
            entries.push_back(held);
        }
        EXPECT_TRUE(row->isOffed);
        EXPECT_FALSE(row->offSendEnergy->visible());
        EXPECT_FALSE(row->offRemainTimeText->visible());
        EXPECT_FALSE(row->enrgyBt->visible());
        EXPECT_FALSE(row->isViewLifeTime);
    }
}

}  // namespace
