#include "pages/message/MessageCell.h"
#include "pages/Palette.h"

#include <vector>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/UserLocalDataManager.h"
#include "pages/message/MessageTextData.h"

namespace {

constexpr double BUTTON_SCALE = 0.5;

std::shared_ptr<engine::SubTexture> ui(const std::string& region) {
    return GameAsset::_ins().getTextureFromAtlas(GameAsset::ATLAS_UI, region);
}

std::shared_ptr<engine::Image> picture(const std::string& region, double x, double y, double scale) {
    auto image = std::make_shared<engine::Image>(ui(region));
    image->setName(region);
    image->setPosition(x, y);
    image->setScale(scale);
    image->setTouchable(false);
    return image;
}

}  // namespace

MessageCell::MessageCell(const MessageTextData& texts, std::function<void(MessageCell&, bool accept)> action)
    : texts_(texts), action_(std::move(action)) {
    setTouchable(true);
    line = picture("main_line", 0, HT - 2, 1);
    icon = picture("iFriend.png", 4, 9, BUTTON_SCALE);
    messageBtAccess = picture("messageBtFriend", WD - 108, 6, BUTTON_SCALE);
    messageBtReject = picture("messageBtFriendX", WD - 49, 6, BUTTON_SCALE);
    messageBtAccess->setName("messageBtAccess");
    messageBtReject->setName("messageBtReject");
    messageBtAccess->setTouchable(true);
    messageBtReject->setTouchable(true);
    infoText =
        std::make_shared<engine::TextField>(230, 50, "", GameAsset::FONT_NAME, 19, palette::TEXT_ON_DARK);
    infoText->setHAlign(engine::HAlign::Left);
    infoText->setVAlign(engine::VAlign::Top);
    infoText->setPosition(52, 5);
    infoText->setTouchable(false);
    for (const auto& part : std::initializer_list<std::shared_ptr<engine::DisplayObject>>{
             line, icon, infoText, messageBtAccess, messageBtReject})
        addChild(part);
    auto onEnd = [this](bool accept) {
        return [this, accept](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Ended && !isOffed && action_) action_(*this, accept);
        };
    };
    acceptListener_ = messageBtAccess->addTouchListener(onEnd(true));
    rejectListener_ = messageBtReject->addTouchListener(onEnd(false));
    hideRow();
}

MessageCell::~MessageCell() {
    messageBtAccess->removeTouchListener(acceptListener_);
    messageBtReject->removeTouchListener(rejectListener_);
}

void MessageCell::init() {
    redraw_ = true;
}

void MessageCell::hideRow() {
    indexCell = -1;
    typeCell.clear();
    nameCell.clear();
    senderUIDCell.clear();
    infoText->setText("");
    isOffed = true;
    setVisible(false);
}

void MessageCell::update(int index) {
    if (index == indexCell && !isOffed && !redraw_) return;
    redraw_ = false;
    if (index < 0) {
        hideRow();
        return;
    }
    const UserLocalDataManager* local = Config::_ins().localDB;
    const std::optional<GiftData> record = local ? local->getGiftData(index) : std::nullopt;
    if (!record || record->type.empty() || !record->sender) {
        hideRow();
        return;
    }
    indexCell = index;
    typeCell = record->type;
    nameCell = *record->sender;
    senderUIDCell = record->senderUID;
    isOffed = false;
    setVisible(true);

    const std::string typeText = texts_.getText(typeCell);
    bool accept = true;
    bool reject = true;
    // The names give way, so that every line of the row keeps to one line of it.
    const engine::TextPiece name{nameCell, true};
    std::vector<engine::TextPiece> text;
    if (typeCell == "LF") {
        text = {name, {typeText}};
        reject = false;
    } else if (typeCell == "FR") {
        text = {{typeText}, name};
    } else if (typeCell == "NF") {
        text = {{typeText}, name};
        reject = false;
    } else if (typeCell == "RF") {
        text = {{"["}, {senderUIDCell, true}, {typeText}, name};
    } else {
        // No accept exists for other kinds of message: the row can only be put away.
        text = {name, {typeText}};
        accept = false;
    }
    infoText->setPieces(std::move(text));
    const bool life = typeCell == "LF";
    icon->setTexture(ui(life ? "main_energyadd2" : "iFriend.png"));
    messageBtAccess->setTexture(ui(life ? "messageBtLife" : "messageBtFriend"));
    messageBtAccess->setVisible(accept);
    messageBtReject->setVisible(reject);
}
