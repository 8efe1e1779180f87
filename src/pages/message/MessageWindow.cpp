#include "pages/message/MessageWindow.h"

#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/UserLocalDataManager.h"
#include "pages/Neighbours.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/message/MessageList.h"

namespace {

constexpr double PRESS = 1.2;
constexpr double WOOD_SCALE = 0.68;

UserLocalDataManager* local() {
    return Config::_ins().localDB;
}

}  // namespace

MessageWindow::MessageWindow(engine::Runtime& runtime) : runtime_(runtime) {}

// Defined here, where MessageList is a complete type, because the header only declares it and the
// unique_ptr needs the full type to delete it.
MessageWindow::~MessageWindow() = default;

void MessageWindow::init(std::function<void()> closeCallback,
                         const std::shared_ptr<engine::Container>& layer) {
    keep(std::move(closeCallback), layer);
    setName("messageWindow");
    win = std::make_shared<engine::Container>();
    win->setPosition(15, fullPageTop());
    addChild(win);

    // Touches on the window never reach the lobby beneath.
    background = parts::image(*win, parts::region(GameAsset::BG, "bgWood1"), 0, 0, WOOD_SCALE, true);
    parts::image(*win, parts::uiRegion("iMessage.png"), 24, 16, 0.5);
    titleText = titleField(texts.getText("title"), 72, 14);
    win->addChild(titleText);

    list_ = std::make_unique<MessageList>(*win, texts, runtime_);
    list_->onLifeTaken = [this] { updateRecivedAllBt(); };

    closeBt = closeButton(WD);
    receiveAllBt = Config::getScaleButton(parts::uiRegion("messageBtFriendAll"), 48, 500, UI_SCALE, PRESS);
    receiveAllBt->setName("messageBtFriendAll");
    okBt = Config::getScaleButton(parts::uiRegion("btOkAlert"), 246, 497, UI_SCALE, PRESS);
    okBt->setName("btOK01");
    for (auto& button : {closeBt, receiveAllBt, okBt})
        win->addChild(button);
    inited = true;
}

void MessageWindow::updateRecivedAllBt() {
    // Without a local store the button is hidden, just as with no life gifts.
    receiveAllBt->setVisible(local() && local()->getGiftLifeNum() > 0);
}

void MessageWindow::startEvent() {
    // Enabled, but they do nothing until the gifts are listed.
    disarm();
    for (auto& button : {closeBt, receiveAllBt, okBt})
        button->setEnabled(true);
    updateRecivedAllBt();
    // Set before the slide starts, since the callbacks in fetched do nothing unless it is true.
    opening_ = true;
    dropIn(0, [this] { fetched(); });
    showOn();
}

void MessageWindow::fetched() {
    auto self = weakSelf(this);
    UserDB::getInstance().reloadGiftData(
        [self, this](const ServerValue&) {
            if (self.expired() || !opening_) return;
            UserDB& db = UserDB::getInstance();
            db.createGiftDatas();
            const std::vector<GiftData>& gifts = db.getGiftData();
            if (gifts.empty() || !local()) {
                listed();
                return;
            }
            local()->setGiftData(gifts);
            // The field is emptied whether or not that succeeds; a refused write is put back in the
            // cache, so the messages merged now are not merged again from it.
            CachedField::write(FieldData::FIELD_gift, "0", [self, this](bool) {
                if (!self.expired() && opening_) listed();
            });
        },
        [self, this](const ServerValue&, const ServerValue&) {
            if (self.expired() || !opening_) return;
            // The box as stored is still worth showing, and the player can leave.
            listed();
            AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
        });
}

// Every outcome of the fetch ends here, including a failed one, because this is where the buttons
// get their actions. Without it the player couldn't close the window with them.
void MessageWindow::listed() {
    opening_ = false;
    list_->viewOn(0);
    // Life gifts that came with this merge can be taken at once.
    updateRecivedAllBt();
    arm();
}

void MessageWindow::arm() {
    armed_ = true;
    closeBt->setOnTriggered([self = weakSelf(this)] {
        if (auto window = self.lock()) window->endEvent();
    });
    okBt->setOnTriggered([self = weakSelf(this)] {
        if (auto window = self.lock()) window->endEvent();
    });
    receiveAllBt->setOnTriggered([self = weakSelf(this)] {
        if (auto window = self.lock()) window->receiveAll();
    });
}

void MessageWindow::disarm() {
    armed_ = false;
    for (auto& button : {closeBt, receiveAllBt, okBt})
        button->clearOnTriggered();
}

void MessageWindow::receiveAll() {
    if (!local()) return;
    const int lives = local()->getGiftLifeNum();
    receiveAllBt->setVisible(false);
    if (lives <= 0) return;
    AlertPop::open(AlertPop::WAITING, false, {}, "", false);
    auto self = weakSelf(this);
    LM_UserDB::getInstance().itemAddLife(lives, [self, this](bool ok) {
        if (self.expired()) return;
        if (!ok) {
            // The gifts stay in the box for another try.
            AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
            updateRecivedAllBt();
            return;
        }
        local()->useGiftLifeAll();
        AlertPop::open(AlertPop::RECIEVED_LIFE, true);
        list_->viewOn(0);
        updateRecivedAllBt();
    });
}

void MessageWindow::endEvent() {
    if (!closing()) return;
    callClose();
    disarm();
    opening_ = false;
    for (auto& button : {closeBt, receiveAllBt, okBt})
        button->setEnabled(false);
    list_->viewOff();
    neighbours::reloadRanking();
    neighbours::refreshBottomMenu();
    setY(0);
    riseOut();
}
