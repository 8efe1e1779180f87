#include <gtest/gtest.h>

#include <string>

#include "pages/friendList/FriendCell.h"
#include "pages/friendList/FriendList.h"
#include "pages/main/MainPage.h"
#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "tests/e2e/SocialRun.h"

namespace {

// Names as long as the login form takes them, in the widest letters.
const std::string LONG_KOREAN = "가나다라마바사아자차카타";
const std::string LONG_LATIN = "WWWWWWWWWWWW";

class LongNames : public e2e::SocialRun {
protected:
    // The field shows its lines within its box; a name that did not fit is shortened whole and marked.
    // Returns whether it was.
    static bool keptWithin(const engine::TextField& field, int lines, const std::string& name) {
        SCOPED_TRACE(field.text());
        EXPECT_EQ(field.numLines(), lines);
        EXPECT_LE(field.textBounds().right(), field.boxWidth());
        EXPECT_LE(field.textBounds().bottom(), field.boxHeight() + 1);
        const std::string& shown = field.shownText();
        const auto mark = shown.find("…");
        if (mark == std::string::npos) {
            EXPECT_EQ(shown, field.text());
            return false;
        }
        // What is left of the name before the mark is its beginning, to a whole letter.
        const auto lineStart = shown.rfind('\r', mark);
        std::string kept = shown.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
        kept = kept.substr(kept.rfind('[', 0) == 0 ? 1 : 0);
        kept = kept.substr(0, kept.find("…"));
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(name.rfind(kept, 0), 0u) << kept;
        return true;
    }
};

// The own row and the list rows of the ranking end a long name, marked, before the buttons.
TEST_F(LongNames, RankingRowsShortenThemWhole) {
    const std::string friendUid = addPlayer(LONG_LATIN, {{"highscore", "9000"}});
    logIn(LONG_KOREAN, {{"highscore", "12000"}, {"friendlist", "0-" + friendUid}});
    h->step();
    const FriendList& ranking = *game().mainPage->rankingView;
    EXPECT_TRUE(keptWithin(*ranking.cellMy->textID, 1, LONG_KOREAN));
    int rows = 0;
    for (const auto& cell : ranking.cells) {
        if (cell->getName().empty()) continue;
        ++rows;
        EXPECT_TRUE(keptWithin(*cell->textID, 1, cell->getName()));
        EXPECT_EQ(cell->textID->text(), cell->getName());
    }
    EXPECT_EQ(rows, 2);
    h->screenshot(shotPath("ranking-long-names.png"));
}

// Every kind of message row from players with long names keeps its two lines inside the row.
TEST_F(LongNames, MessageRowsKeepTheirTextInside) {
    const std::string latin = addPlayer(LONG_LATIN);
    const std::string inviter = addPlayer("WWWWWWWWWWWX");
    logIn("alice", {{"gift", "0-LF:" + LONG_KOREAN + ":-FR:" + LONG_LATIN + ":" + latin +
                                 "-NF:WWWWWWWWWWWX:" + inviter + "-D10:" + LONG_KOREAN + ":"}});
    Config::_ins().localDB->addRequestFriend(LONG_KOREAN, {"가나다라마바사아자차카파"});
    openMessages();
    int rows = 0;
    int shortened = 0;
    for (const auto& cell : game().messageWindow->list().cells()) {
        if (!cell->visible()) continue;
        ++rows;
        shortened += keptWithin(*cell->infoText, 2, cell->typeCell == "RF" ? LONG_KOREAN : cell->nameCell);
    }
    EXPECT_EQ(rows, 5);
    EXPECT_GE(shortened, 4);
    h->screenshot(shotPath("messages-long-names.png"));
}

}  // namespace
