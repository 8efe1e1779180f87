#include "pages/story/StoryView.h"

#include <algorithm>
#include <cmath>

#include "data/Config.h"

namespace {

constexpr double PICTURE_SCALE = PageView::UI_SCALE;
constexpr double PICTURE_WIDTH = 721 * PICTURE_SCALE;
constexpr double PICTURE_HEIGHT = 510;  // the caption overlaps the picture's lower frame a little
constexpr double CAPTION_HEIGHT = 200 * PICTURE_SCALE;
constexpr double BUTTON_WIDTH = 200 * PICTURE_SCALE;
constexpr double BUTTON_MARGIN = 12;

const char* const BACKGROUND = "storyBg";
const char* const LAST_PAGE = "story5";
const char* const SKIP = "stopStory";
const char* const NEXT = "nextStory";

// A full-stage picture at scale 1 where it covers the stage; on a taller stage it grows evenly until it
// does, centred across.
void cover(engine::Image& picture) {
    if (!picture.texture()) return;
    // The 2 extra units pair with the y of -1, so the picture overlaps the stage by one unit at
    // top and bottom. On a stage of 854, a texture 800 high gets scale 1.07 and reaches from -1 to
    // 855.
    const double scale = std::max(1.0, (Config::mStageHeight + 2) / picture.texture()->height());
    picture.setScale(scale);
    picture.setPosition((480 - picture.texture()->width() * scale) / 2, -1);
}

}  // namespace

// These names are the keys of viewData and views. layout() and pageViewData repeat them,
// "stotyText" included, so a change of spelling must be made in all three.
const std::array<std::string, 12> StoryView::REGIONS = {
    "storyBg",    "story1", "stotyText1", "story2", "stotyText2", "story3",
    "stotyText3", "story4", "stotyText4", "story5", "stopStory",  "nextStory",
};

// The last page has no caption, as its picture fills the stage.
const std::array<std::vector<std::string>, StoryView::PAGE_NUM> StoryView::pageViewData = {{
    {"story1", "stotyText1"},
    {"story2", "stotyText2"},
    {"story3", "stotyText3"},
    {"story4", "stotyText4"},
    {"story5"},
}};

void StoryView::init(std::function<void()> endCallback, const std::shared_ptr<engine::Container>& parent) {
    endCallback_ = std::move(endCallback);
    parent_ = parent;
    inited = true;
    names.assign(REGIONS.begin(), REGIONS.end());
    layout();
}

// Each page's picture with its caption below, the pair centred in the space above Skip and Next.
void StoryView::layout() {
    const double stage = Config::mStageHeight;
    // On a stage too short for picture, caption and buttons the difference turns negative, and the
    // pair then starts at 0.
    const double top = std::max(0.0, std::floor((stage - BUTTON_RISE - PICTURE_HEIGHT - CAPTION_HEIGHT) / 2));
    const double left = (480 - PICTURE_WIDTH) / 2;
    viewData.clear();
    for (const auto& region : REGIONS)
        viewData[region] = {
            .scale = PICTURE_SCALE, .atlasName = GameAsset::STORY, .name = region, .type = "image"};
    // Page 5 is left out: cover() places it, like the background, once its texture is loaded.
    for (int page = 1; page < PAGE_NUM; ++page) {
        const std::string n = std::to_string(page);
        viewData["story" + n].x = left;
        viewData["story" + n].y = top;
        viewData["stotyText" + n].x = left;
        viewData["stotyText" + n].y = top + PICTURE_HEIGHT;
    }
    viewData[BACKGROUND].scale = 1;
    viewData[LAST_PAGE].scale = 1;
    viewData[SKIP].x = BUTTON_MARGIN;
    viewData[NEXT].x = 480 - BUTTON_MARGIN - BUTTON_WIDTH;
    viewData[SKIP].y = viewData[NEXT].y = stage - BUTTON_RISE;
}

// Null when the region has no view, so callers check before use. The cast relies on layout()
// giving each region the type "image".
std::shared_ptr<engine::Image> StoryView::image(const std::string& region) const {
    const auto found = views.find(region);
    return found == views.end() ? nullptr : std::static_pointer_cast<engine::Image>(found->second);
}

void StoryView::startEvent() {
    if (showing_) return;
    showing_ = true;
    // Worked out again at each showing, so the places follow the current stage height.
    layout();
    // The regions come from the asset store's cache; the images are this showing's own.
    createLayout(*this, BuildOptions{.entryTouchable = false});
    // Starts from everything hidden, so that showPage() has to switch just one page at a time.
    for (const auto& [region, view] : views)
        view->setVisible(false);
    // Must follow createLayout(), since the scale is taken from the loaded texture's height.
    for (const char* full : {BACKGROUND, LAST_PAGE})
        if (auto picture = image(full)) cover(*picture);
    for (const char* shownAlways : {BACKGROUND, SKIP, NEXT})
        if (auto picture = image(shownAlways)) picture->setVisible(true);
    storyCount = 0;
    showPage(0, true);

    // The background keeps touches from the screens beneath the story.
    if (auto background = image(BACKGROUND)) background->setTouchable(true);
    arm(SKIP, &StoryView::finish);
    arm(NEXT, &StoryView::nextPage);
    setVisible(true);
    if (auto parent = parent_.lock()) parent->addChild(shared_from_this());
}

void StoryView::arm(const std::string& region, void (StoryView::*act)()) {
    auto picture = image(region);
    if (!picture) return;
    picture->setTouchable(true);
    // A touch that began on the picture acts when it ends, wherever it ends.
    auto self = weakSelf(this);
    picture->addTouchListener([self, act](const engine::TouchEvent& e) {
        if (e.phase != engine::TouchPhase::Ended) return;
        if (auto story = self.lock(); story && story->showing_) ((*story).*act)();
    });
}

void StoryView::showPage(int index, bool shown) {
    for (const auto& region : pageViewData[index])
        if (auto picture = image(region)) picture->setVisible(shown);
}

void StoryView::nextPage() {
    // storyCount counts from 0, so it stops at PAGE_NUM - 1 and showPage() stays inside
    // pageViewData.
    if (storyCount == PAGE_NUM - 1) {
        finish();
        return;
    }
    showPage(storyCount, false);
    ++storyCount;
    showPage(storyCount, true);
}

void StoryView::finish() {
    // Calls a copy, which stays valid even if the callback replaces endCallback_ or destroys the
    // story.
    if (auto callback = endCallback_) callback();
}

void StoryView::endEvent() {
    if (!showing_) return;
    showing_ = false;
    for (const auto& [region, view] : views)
        view->setTouchable(false);
    // The images and textures are let go before the atlas they were cut from is disposed. names is
    // kept, so a later startEvent() can build the story again.
    removeChildren();
    views.clear();
    textures.clear();
    GameAsset::_ins().disposeStoryAtlas(names);
    setVisible(false);
    removeFromParent();
}
