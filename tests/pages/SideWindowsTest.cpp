#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "DataDB/ClearCount.h"
#include "DataDB/amf/UserDB.h"
#include "pages/help/HelpWindow.h"
#include "pages/message/MessageWindow.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "pages/viewCollection/ColectionView.h"
#include "tests/pages/SharedAssets.h"

namespace {

std::string portrait(int line, char mood) {
    char name[16];
    std::snprintf(name, sizeof name, "mon%02d%c", line, mood);
    return name;
}

class SideWindows : public pagetest::SharedAssets<> {
protected:
    void SetUp() override {
        layer = std::make_shared<engine::Container>();
        h().stage().addChild(layer);
    }
    void TearDown() override {
        UserDB::_destroy();
        SharedAssets::TearDown();
    }
    // The field as a login read leaves it in the cache.
    static void storeCollection(const std::string& value) {
        UserDB& db = UserDB::getInstance();
        db.setData(db.getTableNameByField(FieldData::FIELD_collection), FieldData::FIELD_collection, value);
    }

    std::shared_ptr<engine::Container> layer;
    int closes = 0;
};

TEST(ClearCount, TheNumberBeforeTheFirstDash) {
    const std::pair<std::string, int> cases[] = {
        {"0", 0},  {"57", 57},   {"20-xyz", 20}, {"", 0},           {"abc", 0},
        {"-5", 0}, {"12abc", 0}, {"3.7", 3},     {"1e99", 1000000},
    };
    for (const auto& [field, best] : cases)
        EXPECT_EQ(bestClearCount(field), best) << field;
}

// One view redrawn from each value in turn, so a case with fewer clears also shows that nothing of an
// earlier redraw stays behind (17, then 20: slot 1 defeated, slot 2 enlarged and alive, the rest faint).
TEST_F(SideWindows, TheCollectionRingFollowsTheBestClearCount) {
    auto view = std::make_shared<ColectionView>();
    view->init([this] { ++closes; }, layer);
    struct Case {
        std::string field;
        int best;
        int defeated;  // slots 1 .. defeated show their defeated pictures
        std::string stage;
        std::string boss;
    };
    const Case cases[] = {
        {"0", 0, 0, "STAGE 1", "mon19o"},       {"18", 18, 18, "STAGE 1", "mon19o"},
        {"19", 19, 0, "STAGE 2", "mon20o"},     {"37", 37, 18, "STAGE 2", "mon20o"},
        {"38", 38, 0, "STAGE 3", "mon21o"},     {"57", 57, 0, "STAGE 4", "mon21x"},
        {"60", 60, 3, "STAGE 4", "mon21x"},     {"17", 17, 17, "STAGE 1", "mon19o"},
        {"20-xyz", 20, 1, "STAGE 2", "mon20o"}, {"abc", 0, 0, "STAGE 1", "mon19o"},
        {"", 0, 0, "STAGE 1", "mon19o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("collection \"" + c.field + "\"");
        storeCollection(c.field);
        view->updateViews();
        EXPECT_EQ(view->maxMonIndex, c.best);
        for (int i = 0; i < ColectionView::RING_NUM; ++i) {
            const engine::Image& slot = *view->fViews[i];
            const bool defeated = i < c.defeated;
            const bool next = i == c.defeated;
            EXPECT_EQ(slot.textureName(), portrait(i + 1, defeated ? 'x' : 'o')) << "slot " << i + 1;
            EXPECT_DOUBLE_EQ(slot.scaleX(), next ? 0.7 : 0.5) << "slot " << i + 1;
            EXPECT_DOUBLE_EQ(slot.alpha(), defeated || next ? 1 : 0.1) << "slot " << i + 1;
        }
        EXPECT_EQ(view->stageText->text(), c.stage);
        EXPECT_EQ(view->boss->textureName(), c.boss);
        EXPECT_DOUBLE_EQ(view->boss->scaleX(), 0.8);
        EXPECT_DOUBLE_EQ(view->boss->alpha(), 1);
        EXPECT_EQ(view->infoText->text(), "클리어한 타일몹 : " + std::to_string(c.best));
        ASSERT_TRUE(view->fill->clipRect());
        const engine::Rect clip = *view->fill->clipRect();
        EXPECT_DOUBLE_EQ(clip.y, 120 * (1 - c.defeated / 19.0));
        EXPECT_DOUBLE_EQ(clip.width, 120);
        EXPECT_DOUBLE_EQ(clip.height, 120);
    }
}

// Each ring monster stands on the circle facing outwards, turned about the middle of its lower edge.
TEST_F(SideWindows, TheRingMonstersStandOnTheCircle) {
    auto view = std::make_shared<ColectionView>();
    view->init({}, layer);
    storeCollection("0");
    view->updateViews();
    const double cx = ColectionView::CENTRE_X, cy = ColectionView::CENTRE_Y;
    for (int k : {1, 5, 10, 14}) {
        SCOPED_TRACE("slot " + std::to_string(k));
        const engine::Image& slot = *view->fViews[k - 1];
        const double turn = 20.0 * (k - 1) * std::numbers::pi / 180;
        EXPECT_DOUBLE_EQ(slot.rotation(), turn);
        EXPECT_DOUBLE_EQ(slot.pivotX(), 69);
        EXPECT_DOUBLE_EQ(slot.pivotY(), 138);
        EXPECT_NEAR(slot.x(), cx + 120 * std::sin(turn), 1e-9);
        EXPECT_NEAR(slot.y(), cy - 120 * std::cos(turn), 1e-9);
        // The middle of the picture lies further out, on the same ray.
        const engine::Point middle = view->page->globalToLocal(slot.localToGlobal({69, 69}));
        const double out = k == 1 ? 0.7 : 0.5;
        EXPECT_NEAR(middle.x, cx + (120 + 69 * out) * std::sin(turn), 1e-6);
        EXPECT_NEAR(middle.y, cy - (120 + 69 * out) * std::cos(turn), 1e-6);
    }
    const engine::Rect top = view->fViews[0]->bounds(view->page.get());
    EXPECT_NEAR(top.x, cx - 138 * 0.7 / 2, 1e-6);
    EXPECT_NEAR(top.y + top.height, cy - 120, 1e-6);
}

std::set<std::string> shownRegions(const StoryView& story) {
    std::set<std::string> shown;
    for (const auto& region : StoryView::REGIONS)
        if (auto picture = story.image(region); picture && picture->visible()) shown.insert(region);
    return shown;
}

// Next shows pages 2 to 5 and ends the story on the fifth; a second showing starts again at page 1
// with new pictures over the same cached regions.
TEST_F(SideWindows, TheStoryPagesInOrder) {
    auto story = std::make_shared<StoryView>();
    story->init([this] { ++closes; }, layer);
    EXPECT_EQ(story->numChildren(), 0);  // nothing built before it shows
    story->startEvent();
    ASSERT_TRUE(story->shown());
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), story);
    ASSERT_EQ(story->numChildren(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::static_pointer_cast<engine::Image>(story->getChildAt(i))->textureName(),
                  StoryView::REGIONS[i]);

    const std::set<std::string> always = {"storyBg", "stopStory", "nextStory"};
    const std::vector<std::set<std::string>> pages = {
        {"story1", "stotyText1"},
        {"story2", "stotyText2"},
        {"story3", "stotyText3"},
        {"story4", "stotyText4"},
        {"story5"},
    };
    std::vector<std::weak_ptr<engine::Image>> firstImages;
    auto firstTexture = story->image("story3")->texture();
    for (const auto& region : StoryView::REGIONS)
        firstImages.push_back(story->image(region));
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(story->storyCount, static_cast<int>(page));
        std::set<std::string> expected = always;
        expected.insert(pages[page].begin(), pages[page].end());
        EXPECT_EQ(shownRegions(*story), expected);
        EXPECT_EQ(closes, 0);
        h().tap(*story->image("nextStory"));
    }
    EXPECT_EQ(closes, 1);  // Next on the fifth page ends it

    story->endEvent();
    EXPECT_FALSE(story->shown());
    EXPECT_EQ(story->numChildren(), 0);
    for (const auto& image : firstImages)
        EXPECT_TRUE(image.expired());  // freed; the regions stay cached

    story->startEvent();
    EXPECT_EQ(story->storyCount, 0);
    EXPECT_EQ(shownRegions(*story),
              (std::set<std::string>{"storyBg", "stopStory", "nextStory", "story1", "stotyText1"}));
    EXPECT_EQ(story->image("story3")->texture(), firstTexture);
    h().tap(*story->image("stopStory"));  // Skip on page 1
    EXPECT_EQ(closes, 2);
    story->endEvent();
}

// A touch belongs to what it began on: one that begins beside Next and ends on it turns nothing, one
// that begins on Next and ends beside it turns the page.
TEST_F(SideWindows, StoryNextActsOnTheTouchThatBeganOnIt) {
    auto story = std::make_shared<StoryView>();
    story->init([this] { ++closes; }, layer);
    story->startEvent();
    const engine::Rect next = story->image("nextStory")->bounds(nullptr);
    const engine::Point on{next.x + next.width / 2, next.y + next.height / 2};
    const engine::Point beside{240, 300};
    h().drag(beside, on, 1);
    EXPECT_EQ(story->storyCount, 0);

    h().drag(on, beside, 1);
    EXPECT_EQ(story->storyCount, 1);
    EXPECT_EQ(closes, 0);
    story->endEvent();
}

// OK turns the seven pages and closes on the last; the video button opens the video page and leaves
// the page as it is; every opening starts at page 1.
TEST_F(SideWindows, TheTutorialPagesInOrder) {
    Config::_ins().urlOpener = h().fakes().urls.get();
    auto help = std::make_shared<HelpWindow>();
    help->init([this] { ++closes; }, layer);
    EXPECT_FALSE(help->shown());
    EXPECT_EQ(help->pageImage->textureName(), "magic9");
    const std::vector<std::string> order = {"magic9", "magic0", "magic1", "magic2",
                                            "magic3", "magic4", "magic5"};
    help->startEvent();
    h().advance(500);
    ASSERT_DOUBLE_EQ(help->y(), 0);
    for (std::size_t page = 0; page < order.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(help->pageIndex, static_cast<int>(page));
        EXPECT_EQ(help->pageImage->textureName(), order[page]);
        EXPECT_DOUBLE_EQ(help->pageImage->width(), 480);
        EXPECT_DOUBLE_EQ(help->pageImage->height(), 768);
        if (page == 3) {
            h().tap(*help->btMovie);
            ASSERT_EQ(h().fakes().urls->opened.size(), 1u);
            EXPECT_EQ(h().fakes().urls->opened[0], Config::_ins().youtubeAddress());
            EXPECT_EQ(help->pageIndex, 3);
            EXPECT_TRUE(help->shown());
        }
        EXPECT_EQ(closes, 0);
        h().tap(*help->btOk);
    }
    EXPECT_EQ(closes, 1);  // OK on page 7
    EXPECT_FALSE(help->btClose->enabled());
    h().tap(*help->btClose);  // during the rise: nothing more
    EXPECT_EQ(closes, 1);
    h().advance(400);
    EXPECT_FALSE(help->shown());

    // Closed at page 4, the next opening is at page 1 again.
    help->startEvent();
    h().advance(500);
    for (int i = 0; i < 3; ++i)
        h().tap(*help->btOk);
    EXPECT_EQ(help->pageImage->textureName(), "magic2");
    h().tap(*help->btClose);
    EXPECT_EQ(closes, 2);
    help->startEvent();
    EXPECT_EQ(help->pageIndex, 0);
    EXPECT_EQ(help->pageImage->textureName(), "magic9");
    help->viewPage(12);
    EXPECT_EQ(help->pageImage->textureName(), "magic5");
    help->viewPage(-3);
    EXPECT_EQ(help->pageImage->textureName(), "magic9");
    Config::_ins().urlOpener = nullptr;
}

// Every side window calls its close callback once a showing, however often it is told to close.
TEST_F(SideWindows, ASecondCloseDoesNotCallTheCloseCallbackAgain) {
    auto shop = std::make_shared<ShopLM>();
    shop->init([this] { ++closes; }, layer);
    auto messages = std::make_shared<MessageWindow>(h().runtime());
    messages->init([this] { ++closes; }, layer);
    auto collection = std::make_shared<ColectionView>();
    collection->init([this] { ++closes; }, layer);
    auto help = std::make_shared<HelpWindow>();
    help->init([this] { ++closes; }, layer);
    const std::pair<const char*, PageView*> windows[] = {{"shop", shop.get()},
                                                         {"messages", messages.get()},
                                                         {"collection", collection.get()},
                                                         {"tutorial", help.get()}};
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        closes = 0;
        window->startEvent();
        window->endEvent();
        window->endEvent();
        EXPECT_EQ(closes, 1);
        h().advance(1000);
        EXPECT_FALSE(window->shown());
        window->startEvent();  // a new showing closes again
        window->endEvent();
        EXPECT_EQ(closes, 2);
        h().advance(1000);
    }
}

}  // namespace
