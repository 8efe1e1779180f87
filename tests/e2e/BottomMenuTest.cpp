/*
 * Drives the running game through the bar at the bottom of the lobby. A press must take the bar
 * and the lobby away and open one window, and closing that window must bring both back. The bar
 * slides, so its added flag changes at once while it leaves the display tree later; tests advance
 * the clock to look at either moment. Other tests check the button pictures and badges against
 * stored data, and the collection count is checked without starting a game.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataDB/amf/UserDB.h"
#include "DataDB/debugs/server/FieldData.h"
#include "data/UserLocalDataManager.h"
#include "pages/StandInScreen.h"
#include "pages/bgLayerView.h"
#include "pages/message/MessageWindow.h"
#include "pages/setup/SetupWindow.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "pages/uiGame/GameSubUI.h"
#include "pages/viewCollection/ColectionView.h"
#include "tests/e2e/GameRun.h"

namespace {

// Stands where the add-friend form will be: records each opening and closes when told.
struct FormRecorder : FriendAddForm {
    int shown = 0;
    std::function<void(bool)> closed;
    void show(std::function<void(bool)> onClose, const std::string&) override {
        ++shown;
        closed = std::move(onClose);
    }
};

class BottomMenu : public e2e::GameRun {
protected:
    // A new account has to pass through the story first. The bar is up only after the story is
    // stopped, so the assert ends a test early if that path fails.
    void SetUp() override {
        createAccount("device-menu", "메뉴손님");
        h->advance(1000);
        h->tap(*game().bgLayer->bgMirel);
        h->advance(400);
        tapButton("story", game().storyView->image("stopStory"));
        h->advance(400);
        ASSERT_TRUE(bar().added);
    }
    GameSubUI& bar() { return *game().subUI; }
    engine::Image& button(int index) { return *bar().btRef[static_cast<std::size_t>(index)]; }
    // Attached, visible and taking touches where it should stand once it has settled.
    bool barShown() {
        // The added flag alone is not enough, since it says nothing about where the bar is during
        // a slide. The position check fails until the slide in has ended.
        return bar().added && bar().parent() && bar().visible() && bar().touchable() &&
               bar().y() == Config::mStageHeight - 70;
    }
    bool lobbyShown() { return game().mainPage->shown(); }
    // Writes only the local cache, under the table that UserDB names for the key.
    void setCached(const std::string& key, const std::string& value) {
        UserDB& db = UserDB::getInstance();
        db.setData(db.getTableNameByField(key), key, value);
    }
};

TEST_F(BottomMenu, ButtonsAndBadgesFollowTheStoredData) {
    EXPECT_EQ(bar().x(), 6);
    for (int i = 0; i < GameSubUI::BUTTON_NUM; ++i)
        EXPECT_DOUBLE_EQ(button(i).x(), 93 * i);
    EXPECT_EQ(button(GameSubUI::SHOP).textureName(), "uiBT_shop");

    // A new player has named no first recommender and has no messages.
    EXPECT_EQ(button(GameSubUI::ADD_FRIEND).textureName(), "uiBT_way0");
    // This picture is 140 high where the usual one is 105, and the extra 35 is taken off the top.
    // Scaled, it spans -18.33 to 75 and the usual one 5 to 75, so both end on the same line.
    EXPECT_NEAR(button(GameSubUI::ADD_FRIEND).y(), 5 - 35 * 0.66667, 1e-9);
    EXPECT_NEAR(button(GameSubUI::ADD_FRIEND).height(), 140 * 0.66667, 1e-3);
    EXPECT_FALSE(bar().messageBadge->visible());
    EXPECT_FALSE(bar().messageBadgeNum->visible());
    EXPECT_FALSE(bar().collectionBadge->visible());

    std::vector<GiftData> gifts;
    for (int i = 0; i < 12; ++i) {
        GiftData gift;
        gift.type = "LF";
        gift.sender = "friend" + std::to_string(i);
        gifts.push_back(gift);
    }
    Config::_ins().localDB->setGiftData(gifts);
    setCached(FieldData::FIELD_RQ_NAME, "kim");
    bar().startEvent();  // while shown: a redraw only
    EXPECT_TRUE(bar().messageBadge->visible());
    EXPECT_EQ(bar().messageBadgeNum->text(), "12");
    EXPECT_EQ(button(GameSubUI::ADD_FRIEND).textureName(), "uiBT_way");
    EXPECT_EQ(button(GameSubUI::ADD_FRIEND).y(), 5);
    EXPECT_NEAR(button(GameSubUI::ADD_FRIEND).height(), 105 * 0.66667, 1e-3);
    h->step();
    h->screenshot(shotPath("bottom-menu.png"));
}

TEST(BottomMenuBadge, TheCollectionBadgeCountsFullGroups) {
    struct Case {
        std::string collection;
        int count;
    };
    // A full group is four digits that add up to 4: "4000004013000000" splits into 4000, 0040,
    // 1300 and 0000 and gives 3. The seventeenth digit stands alone and counts when it is 1, so
    // "11110000000000001" gives 2, while a 2 in that place adds nothing.
    for (const Case& c : std::vector<Case>{{"", 0},
                                           {"0", 0},
                                           {"57", 0},
                                           {"1111", 1},
                                           {"111", 0},
                                           {"4000004013000000", 3},
                                           {"11110000000000001", 2},
                                           {"00000000000000002", 0}}) {
        EXPECT_EQ(GameSubUI::collectionCount(c.collection), c.count) << c.collection;
    }
}

TEST_F(BottomMenu, EachButtonTakesTheBarAndTheLobbyAwayAndItsWindowBringsThemBack) {
    struct Case {
        int index;
        PageView* window;
        // A function, so that the button is looked up after the window has opened; the message
        // window must also be waited for.
        std::function<std::shared_ptr<engine::DisplayObject>()> close;
    };
    const std::vector<Case> cases = {
        {GameSubUI::COLLECTION, game().collectionView.get(),
         [this] { return game().collectionView->btClose; }},
        {GameSubUI::MESSAGE, game().messageWindow.get(),
         [this] {
             // Its buttons work once the gifts are fetched.
             EXPECT_TRUE(until([&] { return game().messageWindow->armed(); }));
             return game().messageWindow->closeBt;
         }},
        {GameSubUI::SHOP, game().shopWindow.get(), [this] { return game().shopWindow->closeBt; }},
        {GameSubUI::SETUP, game().setupWindow.get(),
         [this] { return game().setupWindow->buttons.at(SetupWindow::CLOSE); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Starts from a value other than 0, so the check below proves that the shop press resets
        // it.
        Config::_ins().shopIndex = 2;
        h->tap(button(c.index));
        EXPECT_FALSE(bar().added);
        EXPECT_FALSE(lobbyShown());
        ASSERT_TRUE(c.window->visible() && c.window->parent());
        if (c.index == GameSubUI::SHOP) {
            EXPECT_EQ(Config::_ins().shopIndex, 0);
        }
        h->advance(400);
        // Only now, with the slide over, has the bar left the display tree; right after the tap
        // just its flag had changed.
        EXPECT_FALSE(bar().parent());
        tapButton("window", c.close());
        h->advance(400);
        EXPECT_TRUE(barShown());
        EXPECT_TRUE(lobbyShown());
    }
}

TEST_F(BottomMenu, ASecondPressDuringTheSlideOpensNothing) {
    h->tap(button(GameSubUI::SHOP));
    // Short enough that the bar is still on screen and can be hit, though the first press already
    // counts it as gone.
    h->advance(100);
    h->tap(button(GameSubUI::SETUP));
    EXPECT_TRUE(game().shopWindow->visible() && game().shopWindow->parent());
    EXPECT_FALSE(game().setupWindow->shown());
}

TEST_F(BottomMenu, AQuickCloseDuringTheSlideOutLeavesTheBarShown) {
    h->tap(button(GameSubUI::SHOP));
    h->advance(250);  // the bar is still on its way down; the shop has almost dropped in
    // The close asks for the bar while its slide out is still running. The end of that older slide
    // must not remove the bar again.
    h->tap(*game().shopWindow->closeBt);
    h->advance(600);
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(lobbyShown());
}

TEST_F(BottomMenu, TheAddFriendFormsCloseBringsTheBarAndTheLobbyBack) {
    FormRecorder form;
    Config::_ins().friendAddWindow = &form;
    h->tap(button(GameSubUI::ADD_FRIEND));
    EXPECT_EQ(form.shown, 1);
    EXPECT_FALSE(bar().added);
    EXPECT_FALSE(lobbyShown());
    h->advance(400);
    // Calling an empty std::function would throw, so the test stops here if the form was never
    // given a callback.
    ASSERT_TRUE(form.closed);
    form.closed(true);
    h->advance(400);
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(lobbyShown());
    // The form is a local object, so Config must let go of it before it is destroyed.
    Config::_ins().friendAddWindow = nullptr;
}

}  // namespace
