#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "tests/e2e/SocialRun.h"

namespace {

// What the player sees of the message list: the rows drawn on screen, against the box they stand for.
class MessageRows : public e2e::SocialRun {
protected:
    void logInWithGifts(const std::string& gift) {
        bob = addPlayer("bob");
        erin = addPlayer("erin");
        logIn(
            "alice",
            {{"life", "1:0:" + std::to_string(server->nowMs())}, {"friendlist", "0-" + bob}, {"gift", gift}});
    }
    MessageWindow& window() { return *game().messageWindow; }
    MessageList& list() { return window().list(); }
    // "type sender" of each row shown, top to bottom.
    std::vector<std::string> shownRows() {
        std::vector<std::pair<double, std::string>> rows;
        for (const auto& cell : list().cells())
            if (cell->visible()) rows.emplace_back(cell->y(), cell->typeCell + " " + cell->nameCell);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (const auto& [y, row] : rows)
            out.push_back(row);
        return out;
    }
    std::vector<std::string> box() {
        std::vector<std::string> out;
        for (const GiftData& g : Config::_ins().localDB->getGiftData())
            out.push_back(g.type + " " + g.sender.value_or(""));
        return out;
    }
    MessageCell& shownRow(const std::string& type, const std::string& sender) {
        for (const auto& cell : list().cells())
            if (cell->visible() && cell->typeCell == type && cell->nameCell == sender) return *cell;
        ADD_FAILURE() << "no row " << type << " " << sender;
        return *list().cells()[0];
    }

    std::string bob;
    std::string erin;
};

// Taking lives, one or all, and putting requests away leave exactly the records still in the box on
// screen, also once the window is opened again: no row lingers as a copy with buttons that do nothing.
TEST_F(MessageRows, OnlyTheRecordsLeftAreDrawn) {
    logInWithGifts("0-LF:bob:-FR:erin:" + erin + "-LF:carol:-FR:frank:" + bob);
    openMessages();
    ASSERT_EQ(shownRows(), box());
    ASSERT_EQ(shownRows().size(), 4u);

    h->tap(*window().receiveAllBt);
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    pressOk();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"FR erin", "FR frank"}));
    EXPECT_EQ(shownRows(), box());

    h->tap(*shownRow("FR", "frank").messageBtReject);
    EXPECT_EQ(shownRows(), std::vector<std::string>{"FR erin"});
    closeMessages();
    openMessages();
    EXPECT_EQ(shownRows(), std::vector<std::string>{"FR erin"});

    h->tap(*shownRow("FR", "erin").messageBtReject);
    EXPECT_TRUE(box().empty());
    EXPECT_TRUE(shownRows().empty());
    h->screenshot(shotPath("messages-all-put-away.png"));
    closeMessages();
    openMessages();
    EXPECT_TRUE(shownRows().empty());
}

// One life taken from the middle of the list: the rows below move up and the last place empties.
TEST_F(MessageRows, TakingOneLifeEmptiesTheLastPlace) {
    logInWithGifts("0-LF:bob:-LF:carol:-LF:dave:");
    openMessages();
    h->tap(*shownRow("LF", "carol").messageBtAccess);
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    pressOk();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"LF bob", "LF dave"}));
}

}  // namespace
