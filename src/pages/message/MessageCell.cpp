#include "pages/message/MessageCell.h"

#include <vector>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/UserLocalDataManager.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/message/MessageTextData.h"

namespace {

constexpr double BUTTON_SCALE = 0.5;

}  // namespace

MessageCell::MessageCell(const MessageTextData& texts, std::function<void(MessageCell&, bool accept)> action)
    : texts_(texts), action_(std::move(action)) {
    setTouchable(true);
    const std::string& ui = GameAsset::ATLAS_UI;
    line = parts::picture(*this, ui, "main_line", 0, HT - 2);
    icon = parts::picture(*this, ui, "iFriend.png", 4, 9, BUTTON_SCALE);
    infoText = parts::text(*this, {.x = 52,
                                   .y = 5,
                                   .width = 230,
                                   .height = 50,
                                   .size = 19,
                                   .color = palette::TEXT_ON_DARK,
                                   .font = GameAsset::FONT_NAME,
                                   .align = engine::HAlign::Left,
                                   .vAlign = engine::VAlign::Top});
    messageBtAccess = parts::picture(*this, ui, "messageBtFriend", WD - 108, 6, BUTTON_SCALE, true);
    messageBtReject = parts::picture(*this, ui, "messageBtFriendX", WD - 49, 6, BUTTON_SCALE, true);
    messageBtAccess->setName("messageBtAccess");
    messageBtReject->setName("messageBtReject");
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
    // The listeners hold a bare this, and the button images are shared objects that could outlive
    // the cell.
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
    // With the flag set, update does not take its shortcut, and a row hidden for want of a record
    // is tried again on the next call.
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
    icon->setTexture(parts::uiRegion(life ? "main_energyadd2" : "iFriend.png"));
    messageBtAccess->setTexture(parts::uiRegion(life ? "messageBtLife" : "messageBtFriend"));
    messageBtAccess->setVisible(accept);
    messageBtReject->setVisible(reject);
}
