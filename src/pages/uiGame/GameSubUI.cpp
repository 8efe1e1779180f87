#include "pages/uiGame/GameSubUI.h"

#include <string>

#include "DataDB/PlayerReads.h"
#include "DataDB/debugs/server/FieldData.h"
#include "Game.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/UserLocalDataManager.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"

namespace {

constexpr double SCALE = PageView::UI_SCALE;
constexpr double BAR_X = 6;
constexpr double BUTTON_PITCH = 93;
constexpr double BUTTON_Y = 5;
// The shop picture, and the add-friend one while no first recommender is named, stand this much taller.
constexpr double TALL = 35 * SCALE;
constexpr double BADGE_SCALE = 0.5;

const std::array<std::string, GameSubUI::BUTTON_NUM> REGIONS = {"uiBT_collection", "uiBT_message",
                                                                "uiBT_shop", "uiBT_way", "uiBT_info"};

}  // namespace

GameSubUI::GameSubUI() {
    Config::_ins().subUI = this;
    for (int i = 0; i < BUTTON_NUM; ++i) {
        btRef[static_cast<std::size_t>(i)] =
            parts::image(*this, parts::uiRegion(REGIONS[static_cast<std::size_t>(i)]), BUTTON_PITCH * i,
                         i == SHOP ? BUTTON_Y - TALL : BUTTON_Y, SCALE, true);
    }
    auto badge = [this](int over, std::shared_ptr<engine::Image>& picture,
                        std::shared_ptr<engine::TextField>& num) {
        const auto& button = btRef[static_cast<std::size_t>(over)];
        picture = parts::image(*this, parts::uiRegion("newNumBg"), 0, 0, BADGE_SCALE);
        const double size = picture->width();
        picture->setPosition(button->x() + button->width() - size, BUTTON_Y - size / 3);
        num = parts::text(*this, {.x = picture->x(),
                                  .y = picture->y(),
                                  .width = size,
                                  .height = size,
                                  .size = 22,
                                  .color = palette::TEXT_ON_DARK,
                                  .font = GameAsset::FONT_NAME,
                                  .text = "0"});
    };
    badge(COLLECTION, collectionBadge, collectionBadgeNum);
    badge(MESSAGE, messageBadge, messageBadgeNum);
    addTouchListener([run = lifetime_.run(), this](const engine::TouchEvent& e) {
        if (run.current()) onTouch(e);
    });
}

GameSubUI::~GameSubUI() {
    // A newer bar may have registered itself since; its entry must survive the end of this one.
    if (Config::_ins().subUI == this) Config::_ins().subUI = nullptr;
}

// Worked out at each call because the stage height can change: at 800 the bar rests at 730 and
// hides at 820.
double GameSubUI::shownY() {
    return Config::mStageHeight - 70;
}

double GameSubUI::hiddenY() {
    return Config::mStageHeight + 20;
}

// Holds the layer weakly, so the bar does not keep it alive. It leaves added as it is, false on a
// new bar, so the first startEvent attaches it.
void GameSubUI::init(const std::shared_ptr<engine::Container>& layer) {
    layer_ = layer;
    inited = true;
    setPosition(BAR_X, hiddenY());
    setVisible(false);
    setTouchable(false);
}

// Refreshes the counts even when the bar is already up. If the layer is gone, added stays false
// and a later call can try again.
void GameSubUI::startEvent() {
    updateView();
    if (added) return;
    auto layer = layer_.lock();
    if (!layer) return;
    added = true;
    // A bar shown again in mid-slide starts over from below the edge.
    setY(hiddenY());
    layer->addChild(shared_from_this());
    setVisible(true);
    setTouchable(true);
    slide(shared_from_this(), {.y = shownY()}, {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart});
}

void GameSubUI::endEvent() {
    if (!added) return;
    added = false;
    setTouchable(false);
    // This slide stops the one of an earlier startEvent, and a later startEvent stops this one
    // (PageView::slide), so its end never hides a bar that shows again.
    slide(shared_from_this(), {.y = hiddenY()},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = [this] {
               setVisible(false);
               removeFromParent();
           }});
}

void GameSubUI::updateView() {
    const bool noRecommender = player::cached(FieldData::FIELD_RQ_NAME) == "0";
    engine::Image& way = *btRef[ADD_FRIEND];
    way.setTexture(parts::uiRegion(noRecommender ? "uiBT_way0" : "uiBT_way"));
    way.setY(noRecommender ? BUTTON_Y - TALL : BUTTON_Y);

    const int collection = collectionCount(player::cached(FieldData::FIELD_collection));
    collectionBadge->setVisible(collection > 0);
    collectionBadgeNum->setVisible(collection > 0);
    collectionBadgeNum->setText(std::to_string(collection));

    const int messages =
        Config::_ins().localDB ? static_cast<int>(Config::_ins().localDB->getGiftData().size()) : 0;
    messageBadge->setVisible(messages > 0);
    messageBadgeNum->setVisible(messages > 0);
    messageBadgeNum->setText(std::to_string(messages));
}

// Counts the full groups among the first four groups of four digits, plus one for a '1' in
// seventeenth place, so the result is 0 to 5. A group counts when its digits add up to exactly 4;
// other characters add 0. "11110111200011111" has the sums 4, 3, 2 and 4, so two groups, and the
// last '1' makes 3.
int GameSubUI::collectionCount(const std::string& collection) {
    int count = 0;
    for (std::size_t group = 0; group < 4; ++group) {
        // A short record ends the count at its first incomplete group; an empty one gives 0.
        if (collection.size() < group * 4 + 4) break;
        int sum = 0;
        for (std::size_t i = group * 4; i < group * 4 + 4; ++i) {
            const char c = collection[i];
            sum += c >= '0' && c <= '9' ? c - '0' : 0;
        }
        if (sum == 4) ++count;
    }
    if (collection.size() >= 17 && collection[16] == '1') ++count;
    return count;
}

// Acts when the finger lifts, and not while the bar slides away with its buttons still on the
// screen.
void GameSubUI::onTouch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Ended || !added) return;
    for (int i = 0; i < BUTTON_NUM; ++i) {
        if (e.target == btRef[static_cast<std::size_t>(i)]) {
            press(i);
            return;
        }
    }
}

void GameSubUI::press(int index) {
    Config& config = Config::_ins();
    // The bar disarms itself first, so a second press cannot open a second window.
    endEvent();
    if (config.main) config.main->endEvent();
    switch (index) {
        case COLLECTION:
            if (config.collection) config.collection->startEvent();
            break;
        case MESSAGE:
            if (config.messageWindow) config.messageWindow->startEvent();
            break;
        case SHOP:
            config.shopIndex = 0;
            if (config.shopWindow) config.shopWindow->startEvent();
            break;
        case ADD_FRIEND:
            if (config.friendAddWindow) {
                config.friendAddWindow->show(
                    [self = weakSelf(this)](bool closed) {
                        if (auto ui = self.lock()) ui->cloedFriendAdd(closed);
                    },
                    "");
            } else {
                cloedFriendAdd(true);
            }
            break;
        case SETUP:
            if (config.setupWindow) config.setupWindow->startEvent();
            break;
        default:
            break;
    }
}

// Ignores the flag: the bar returns however the form was closed. The lobby restarts only while the
// game's nowMain is set.
void GameSubUI::cloedFriendAdd(bool) {
    startEvent();
    Game* game = Config::_ins().game;
    if (game && game->nowMain && Config::_ins().main) Config::_ins().main->startEvent();
}
