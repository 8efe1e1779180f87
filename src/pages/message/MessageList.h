#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DataDB/amf/GiftData.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "pages/list/RecycledList.h"
#include "pages/message/MessageCell.h"
#include "utils/LateAnswers.h"

namespace engine {
class Runtime;
}

class MessageTextData;

// The scrolling list of the message window: eight recycled rows over the records of the device's
// message box, and what the player does with a record: take a life, accept a friend request, send a
// friend request to a recommended player, take an invitation bonus, or put a request away. One friend
// action runs at a time; each answer removes its own record, found again by what it holds. No display
// object itself: it fills the layer it is handed.
class MessageList {
public:
    static constexpr int cellNum = 8;
    // Seven rows to a page; a row moves to the foot once it is a whole row above the first place, so no
    // gap opens there.
    static constexpr RecycledList::Layout LIST{
        .shape = {.pitch = 58, .pageRows = 7, .recycledRows = cellNum, .homeY = 79, .wrapAbove = 58},
        .rowX = 22,
        .clip = {22, 79, 404, 402}};
    static constexpr double NF_COINS = 10000;

    // Built into `layer` (the window's content layer); hidden until viewOn. The runtime gives the
    // per-frame updates of a scroll.
    MessageList(engine::Container& layer, const MessageTextData& texts, engine::Runtime& runtime);
    ~MessageList();
    MessageList(const MessageList&) = delete;
    MessageList& operator=(const MessageList&) = delete;

    // From the given scroll rate (the window passes 0): rebuilds the rows' data, arms the drag and
    // shows the rows.
    void viewOn(double rate = 0);
    // Hides the rows and disarms the drag.
    void viewOff();

    // The window's receive-all button is decided again after a life is taken here.
    std::function<void()> onLifeTaken;

    int rowCount() const { return list_.scroll().rowCount(); }
    bool actionPending() const { return pending_.has_value(); }
    const ListScroll& scroll() const { return list_.scroll(); }
    const std::array<std::shared_ptr<MessageCell>, cellNum>& cells() const { return cells_; }
    const std::shared_ptr<engine::Image>& background() const { return background_; }
    const std::shared_ptr<engine::Container>& rows() const { return list_.layer(); }

private:
    void resetPageData();
    void refresh();

    void act(MessageCell& cell, bool accept);
    // A friend action starts waiting for the server; a record whose sender names no player leaves the
    // box with "not found" instead, and false is returned.
    bool begin(const GiftData& record, bool senderValid);
    void acceptLife(const GiftData& record);
    void acceptFriend(const GiftData& record);
    void acceptRecommended(const GiftData& record);
    void acceptInvitation(const GiftData& record);
    void acceptInvitationFriend(const GiftData& record);
    // Removes the record from the box by what it holds; false when it is no longer there.
    bool remove(const GiftData& record);
    // The end of a friend action, with its alert.
    void finish(const std::string& alertKind, bool closeButton = false);

    const MessageTextData& texts_;
    RecycledList list_;
    std::shared_ptr<engine::Image> background_;
    std::array<std::shared_ptr<MessageCell>, cellNum> cells_;
    engine::ListenerId dragListener_ = 0;
    bool armed_ = false;
    // The record of the friend action waiting for the server.
    std::optional<GiftData> pending_;
    RunGuard lifetime_;  // its one run, as long as this list: late answers check it
};
