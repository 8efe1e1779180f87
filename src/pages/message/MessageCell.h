#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "engine/display/TextField.h"

class MessageTextData;

// One recycled row of the message list: an icon, the message's text and its accept and reject
// buttons, which act when a touch that began on them ends. It shows one record of the device's
// message box and redraws only when that record changes.
class MessageCell : public engine::Container {
public:
    static constexpr double WD = 404;
    static constexpr double HT = 58;

    // `action` runs with the row and true for accept, false for reject.
    MessageCell(const MessageTextData& texts, std::function<void(MessageCell&, bool accept)> action);
    ~MessageCell() override;

    // Shows record i of the box; -1, or a record that is missing or incomplete, hides the row.
    void update(int index);
    // The next update redraws, even for the same record.
    void init();

    int indexCell = -1;
    std::string typeCell;
    std::string nameCell;
    std::string senderUIDCell;
    bool isOffed = true;

    std::shared_ptr<engine::Image> line;
    std::shared_ptr<engine::Image> icon;
    std::shared_ptr<engine::Image> messageBtAccess;
    std::shared_ptr<engine::Image> messageBtReject;
    std::shared_ptr<engine::TextField> infoText;

private:
    void hideRow();

    bool redraw_ = false;  // set by init: the next update draws, or hides, whatever it is given

    const MessageTextData& texts_;
    std::function<void(MessageCell&, bool)> action_;
    engine::ListenerId acceptListener_ = 0;
    engine::ListenerId rejectListener_ = 0;
};
