#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DataDB/amf/AmfConfig.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "engine/display/Button.h"
#include "pages/PageView.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "tests/pages/SharedAssets.h"

namespace {

const std::string WAIT_TEXT = "잠시만 기다려 주세요!";

class AlertPopTest : public pagetest::SharedAssets<> {
protected:
    // The order gives the stacking: beneath joins the layer before any alert opens, so the box has
    // to cover it. Each test starts with a closed box and empty records.
    void SetUp() override {
        layer = std::make_shared<engine::Container>();
        h().stage().addChild(layer);
        // Something beneath the box that counts the touches it gets.
        beneath = Config::getScaleButton(assets().getTextureFromAtlas(GameAsset::BG0, "bgMain"), 0, 0, 1);
        beneath->setEnabled(true);
        beneath->setOnTriggered([this] { ++beneathTaps; });
        layer->addChild(beneath);
        alert = std::make_shared<AlertPop>();
        alert->init(layer);
    }

    // Records each end of the box.
    AlertPop::Callback record() {
        // Appends rather than overwrites, so ends lists the answers of all boxes opened with it,
        // in order: {false, true} is close on the first and OK on the second.
        return [this](bool ok) { ends.push_back(ok); };
    }

    std::shared_ptr<engine::Container> layer;
    std::shared_ptr<engine::Button> beneath;
    int beneathTaps = 0;
    std::shared_ptr<AlertPop> alert;
    std::vector<bool> ends;
};

// After init the box knows its layer but has no parent yet; opening it puts it there. The
// positions are sx and sy plus fixed offsets, such as 41 + 26 = 67 and 250 + 57 = 307 for alertBg.
TEST_F(AlertPopTest, BuiltHiddenAtTheCentredLayout) {
    EXPECT_FALSE(alert->visible());
    EXPECT_EQ(alert->parent(), nullptr);
    EXPECT_EQ(alert->sx, 41);
    EXPECT_EQ(alert->sy, 250);
    ASSERT_EQ(alert->names,
              (std::vector<std::string>{"popBg", "alertWinBg", "alertBg", "closeBt1", "btOK01"}));

    auto dimmer = alert->views["popBg"];
    EXPECT_EQ(alert->getChildIndex(dimmer.get()), 0);
    EXPECT_EQ(dimmer->x(), -1);
    EXPECT_EQ(dimmer->y(), -1);
    EXPECT_EQ(dimmer->alpha(), 0.5);
    EXPECT_FALSE(dimmer->touchable());
    EXPECT_EQ(alert->views["alertWinBg"]->x(), 41);
    EXPECT_EQ(alert->views["alertBg"]->x(), 67);
    EXPECT_EQ(alert->views["alertBg"]->y(), 307);
    // The name stays in the list but has no entry in views, as the OK button is held in btOk. Code
    // that walks names must not expect a view for each.
    EXPECT_EQ(alert->views.count("btOK01"), 0u);

    // OK, then close, then the text on top.
    const int n = alert->numChildren();
    EXPECT_EQ(alert->getChildAt(n - 3), alert->btOk);
    EXPECT_EQ(alert->getChildAt(n - 2), alert->btClose);
    EXPECT_EQ(alert->getChildAt(n - 1), alert->viewText);
    EXPECT_DOUBLE_EQ(alert->btClose->x(), 41 + 330.7);
    EXPECT_EQ(alert->btOk->y(), 250 + 223);
    EXPECT_DOUBLE_EQ(alert->btOk->scaleX(), 0.66667);
    EXPECT_DOUBLE_EQ(alert->btOk->pressScale(), 1.2);
    EXPECT_EQ(alert->btOk->upTexture(), assets().getTextureFromAtlas(GameAsset::ATLAS_UI, "btOkAlert"));
    EXPECT_EQ(alert->btClose->upTexture(), assets().getTextureFromAtlas(GameAsset::ATLAS_UI, "closeAlert"));

    const auto& text = *alert->viewText;
    // The text box starts 43 right of sx and 67 below sy, and ends at 317 + 144 = 461, above the
    // OK button at 473.
    EXPECT_EQ(text.x(), 84);
    EXPECT_EQ(text.y(), 317);
    EXPECT_EQ(text.boxWidth(), 315);
    EXPECT_EQ(text.boxHeight(), 144);
    EXPECT_EQ(text.fontName(), "NanumGothic ExtraBold");
    EXPECT_EQ(text.fontSize(), 18);
    EXPECT_EQ(text.color(), (engine::Color{255, 255, 255}));
    EXPECT_EQ(text.hAlign(), engine::HAlign::Center);
    EXPECT_EQ(text.vAlign(), engine::VAlign::Center);
    EXPECT_EQ(text.filters(), Config::getBitmapFilter(1, false));
}

TEST_F(AlertPopTest, AskCloseOrOkAndKeepTouchesFromBeneath) {
    alert->openAlert(AlertPop::UPGRADEITEM, true, record());
    EXPECT_TRUE(alert->isOpen());
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), alert);
    EXPECT_EQ(alert->viewText->text(), "업그레이드 하시겠습니까?");
    EXPECT_TRUE(alert->btOk->visible());
    EXPECT_TRUE(alert->btClose->visible());

    h().tap({10, 10});  // the dimmer takes it
    h().tap({240, 790});
    EXPECT_EQ(beneathTaps, 0);
    EXPECT_TRUE(alert->isOpen());

    h().tap(*alert->btClose);
    EXPECT_EQ(ends, (std::vector<bool>{false}));
    EXPECT_FALSE(alert->isOpen());
    EXPECT_FALSE(alert->visible());
    // A dimmer still touchable after closing would go on swallowing touches, and the next tap at
    // (10, 10) would not reach beneath.
    EXPECT_FALSE(alert->views["popBg"]->touchable());
    EXPECT_FALSE(alert->btOk->hasOnTriggered());
    h().tap({10, 10});
    EXPECT_EQ(beneathTaps, 1);

    alert->openAlert(AlertPop::BUYED_ITEM, true, record());
    h().tap(*alert->btOk);
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
    EXPECT_FALSE(alert->isOpen());
    h().tap(*alert->btOk);  // gone with the box
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(AlertPopTest, ConfirmThenWait) {
    // The last two arguments show the OK button and make OK lead to the waiting state instead of
    // closing. The callback still gets its true at once, when OK is tapped.
    alert->openAlert(AlertPop::BUYITEM, true, record(), "", true, true);
    h().tap(*alert->btOk);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
    EXPECT_TRUE(alert->waiting());
    EXPECT_EQ(alert->viewText->text(), WAIT_TEXT);
    EXPECT_FALSE(alert->btOk->visible());
    EXPECT_FALSE(alert->btClose->visible());
    h().tap({240, 520});  // where OK was
    h().tap({10, 10});
    h().step(600);  // no time-out
    EXPECT_TRUE(alert->waiting());
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(beneathTaps, 0);

    // The request's completion opens the result, which replaces the waiting box.
    alert->openAlert(AlertPop::BUYED_ITEM, true, record());
    // openAlert has to clear the waiting state itself, since no button is left to end it.
    EXPECT_FALSE(alert->waiting());
    EXPECT_EQ(alert->viewText->text(), "아이템 구입 완료!");
    h().tap(*alert->btOk);
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
    EXPECT_FALSE(alert->isOpen());

    // Close in the same mode ends the box at once.
    alert->openAlert(AlertPop::BUYITEM, true, record(), "", true, true);
    h().tap(*alert->btClose);
    EXPECT_EQ(ends, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(alert->isOpen());
}

// The replaced alert's callback gets no answer at all, not even false, so a caller can't count on
// being called for every box it opens.
TEST_F(AlertPopTest, ANewAlertReplacesTheOpenOne) {
    bool firstCalled = false;
    alert->openAlert(AlertPop::UPDATE_GAME, true, [&](bool) { firstCalled = true; });
    alert->openAlert(AlertPop::SENDED_FRIEND, false, record());
    EXPECT_EQ(alert->viewText->text(), "친구 요청 완료!");
    EXPECT_FALSE(alert->btClose->visible());
    h().tap(*alert->btOk);
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
}

TEST_F(AlertPopTest, ACallbackMayOpenTheBoxAgain) {
    // The callback runs inside the OK tap. The box must have finished ending itself by then;
    // closing or dropping the callback afterwards would undo the alert just opened.
    alert->openAlert(AlertPop::LACKINGCOIN, true, [&](bool ok) {
        ends.push_back(ok);
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false, record());
    });
    h().tap(*alert->btOk);
    EXPECT_TRUE(alert->isOpen());
    EXPECT_EQ(alert->viewText->text(), "doraz이 혼잡합니다. \n종료 후 시도해 주세요.");
    h().tap(*alert->btOk);
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
    EXPECT_FALSE(alert->isOpen());

    // From the waiting state as well.
    alert->openAlert(
        AlertPop::UPGRADEITEM, true, [&](bool) { alert->openAlert(AlertPop::UPGRADED_ITEM); }, "", true,
        true);
    // The waiting state has to be entered before the callback runs. Entered afterwards, it would
    // replace the new text with the waiting one and hide the OK button.
    h().tap(*alert->btOk);
    EXPECT_FALSE(alert->waiting());
    EXPECT_EQ(alert->viewText->text(), "업그레이드 완료!");
    EXPECT_TRUE(alert->btOk->visible());
}

TEST_F(AlertPopTest, PrefixesAndMissingTexts) {
    // The prefix is joined to the text with nothing between, so a caller brings its own space:
    // "350 " has one, while the name in the next alert must touch the word after it.
    alert->openAlert(AlertPop::LACKINGCOIN, true, {}, "350 ");
    EXPECT_EQ(alert->viewText->text(),
              "350 골드코인이 부족합니다.\n충전하시겠습니까?\nTip : 친구 추천 받으면 \n10,000 "
              "골드(상점가격:1,100원) 득템");
    alert->openAlert(AlertPop::SENDED_LIFE, false, {}, "미렐");
    EXPECT_EQ(alert->viewText->text(), "미렐님께 \n새싹을 보내고 \n100코인을 받았습니다.");
    // An unknown kind has an empty text rather than an error, which leaves just the prefix, or an
    // empty box when there is no prefix either.
    alert->openAlert("noSuchKind", true, {}, "only this");
    EXPECT_EQ(alert->viewText->text(), "only this");
    alert->openAlert("noSuchKind");
    EXPECT_EQ(alert->viewText->text(), "");
}

TEST_F(AlertPopTest, WithNeitherButtonOnlyTheNextAlertEndsIt) {
    alert->openAlert(AlertPop::WAITING, false, record(), "", false);
    EXPECT_EQ(alert->viewText->text(), WAIT_TEXT);
    // The spots are where OK was in the other tests, a point right of btClose's left edge at
    // 371.7, and the middle of the box. Hidden buttons must not answer there, and nothing may pass
    // through to beneath.
    for (engine::Point p : {engine::Point{240, 520}, engine::Point{395, 270}, engine::Point{240, 400}})
        h().tap(p);
    EXPECT_TRUE(alert->isOpen());
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(beneathTaps, 0);
    alert->openAlert(AlertPop::RECIEVED_LIFE, true, record());
    h().tap(*alert->btOk);
    EXPECT_EQ(ends, (std::vector<bool>{true}));
}

TEST_F(AlertPopTest, ReopenedOnTopOfItsLayer) {
    alert->openAlert(AlertPop::BUYPET, false);
    h().tap(*alert->btOk);
    auto later = std::make_shared<engine::Container>();
    layer->addChild(later);
    // The container later was added after the first box ended. Unless opening moves the box to the
    // end again, whatever later holds would be drawn over it.
    alert->openAlert(AlertPop::BUYPET, false);
    EXPECT_EQ(layer->getChildAt(layer->numChildren() - 1), alert);
}

// A shop that records the tab it opens on.
class RecordingShop : public PageView {
public:
    explicit RecordingShop(std::vector<std::string>& log) : log_(log) {}
    void startEvent() override { log_.push_back("shop " + std::to_string(Config::_ins().shopIndex)); }

private:
    std::vector<std::string>& log_;
};

// The offer of the shop: OK does what the screen asks first, then opens the shop on the tab; close
// opens nothing.
TEST_F(AlertPopTest, ALackingAlertOpensTheShopOnItsTab) {
    std::vector<std::string> log;
    auto shop = std::make_shared<RecordingShop>(log);
    Config::_ins().alert = alert.get();
    Config::_ins().shopWindow = shop.get();

    AlertPop::openLacking(
        AlertPop::LACKINGCOIN, 1, [&log] { log.push_back("before"); }, "120 ");
    EXPECT_EQ(alert->viewText->text().rfind("120 골드코인이 부족합니다.", 0), 0u);
    EXPECT_TRUE(alert->btClose->visible());
    h().tap(*alert->btOk);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "shop 1"}));

    AlertPop::openLacking(AlertPop::LACKINGLIFE, 2, [&log] { log.push_back("before"); });
    h().tap(*alert->btClose);
    EXPECT_EQ(log.size(), 2u);
    AlertPop::openLacking(AlertPop::LACKINGLIFE, 2);
    h().tap(*alert->btOk);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "shop 1", "shop 2"}));

    Config::_ins().alert = nullptr;
    Config::_ins().shopWindow = nullptr;
}

TEST(AlertText, EveryKindHasItsText) {
    AlertText::_destroy();
    // Texts are matched exactly, line breaks included: two of them break with \r where the rest
    // use \n. SENDED_LIFE starts in mid-sentence because it needs a name as its prefix.
    const std::pair<std::string, std::string> kinds[] = {
        {AlertPop::UPGRADEITEM, "업그레이드 하시겠습니까?"},
        {AlertPop::UPGRADED_ITEM, "업그레이드 완료!"},
        {AlertPop::BUYITEM, "아이템을 구입하시겠습니까?"},
        {AlertPop::BUYED_ITEM, "아이템 구입 완료!"},
        {AlertPop::BUYITEM_SUCCESS, "아이템 구입 완료!"},
        {AlertPop::SERVERBUYERROR, "구입에 실패 했습니다."},
        {AlertPop::BUYPET, "펫을 구입했습니다! \n최고의 펫으로 \n최고의 마법사가 되세요!"},
        {AlertPop::UPGRADEDPET, "펫이 업그레이드 되었습니다! \n최고의 펫으로 \n최고의 마법사가 되세요!"},
        {AlertPop::LACKINGCOIN,
         "골드코인이 부족합니다.\n충전하시겠습니까?\nTip : 친구 추천 받으면 \n10,000 골드(상점가격:1,100원) "
         "득템"},
        {AlertPop::LACKINGCASH,
         "다이아몬드가 부족합니다.\n충전하시겠습니까?\nTip : 추천인 입력시(1회) \n다이아 "
         "10개(상점가격:1,100원) 득템"},
        {AlertPop::LACKINGLIFE, "새싹이 부족합니다.\n충전하시겠습니까?\nTip:친구 추가시 새싹 선물 가능"},
        {AlertPop::LACKINGCOINGAME, "골드코인이 부족합니다.\n게임을 다시 시작합니다."},
        {AlertPop::SERVERCONNECTERROR, "doraz이 혼잡합니다. \n종료 후 시도해 주세요."},
        {AlertPop::WAITING, "잠시만 기다려 주세요!"},
        {AlertPop::UPDATE_GAME, "최신 버젼 게임으로\n업데이트 합니다."},
        {AlertPop::SENDED_LIFE, "님께 \n새싹을 보내고 \n100코인을 받았습니다."},
        {AlertPop::RECIEVED_LIFE, "새싹을 받았습니다!"},
        {AlertPop::SENDED_FRIEND, "친구 요청 완료!"},
        {AlertPop::NOTFIND_FRIEND, "친구의 아이디를 \n찾을 수 없습니다."},
        {AlertPop::RECIEVED_FRIEND, "친구 추가 완료!"},
        {AlertPop::RECIEVED_RQFRIEND, "친구 초대 보너스!\r10,000코인을 받았습니다."},
        {AlertText::EXIST_FRIEND, "이미 등록된 친구입니다."},
        {AlertPop::SENDED_NEWFRIEND, "추천인 아이디 입력 성공!\n다이아 10개를 받았어요!"},
        {AlertText::RECIEVED_FRIENDEVENT, "와우! 추천인 입력 이벤트 성공!\n매직펫 포니콘을 받았습니다."},
        {AlertText::RECIEVED_DAYEVENT, "데일리 보너스\r선물을 받았습니다."},
        {AlertPop::YES_COUPON, "다이아몬드 50개 충전 완료!"},
        {AlertPop::NO_COUPON, "쿠폰코드를 찾을 수 없습니다."},
        {AlertPop::USED_COUPON, "사용된 쿠폰코드 입니다."},
        {AlertPop::ERROR_COUPON, "업데이트 실패, 다시 시도해 보세요."},
    };
    const auto& texts = AlertText::getInstance();
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(texts.getText(kind), text) << kind;
    EXPECT_EQ(texts.getText("noSuchKind"), "");
    EXPECT_EQ(texts.getText(AlertText::TIMEOVER1), "");  // a list, not a text
    // Texts and lists are looked up apart: asking for one through the other's call gives an empty
    // string, just as an unknown name does.
    EXPECT_EQ(texts.getTextData(AlertPop::WAITING), "");
    EXPECT_EQ(texts.getTextData("noSuchList"), "");
}

TEST(AlertText, TimeOverLinesAreDrawnEvenly) {
    const auto& texts = AlertText::getInstance();
    for (const auto& [list, n] :
         {std::pair{AlertText::TIMEOVER1, 7u}, std::pair{AlertText::TIMEOVER2, 11u}}) {
        const auto lines = texts.getList(list);
        ASSERT_EQ(lines.size(), n) << list;
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), n) << list;
        std::set<std::string> seen;
        // 500 draws make a miss by chance negligible: with 11 equally likely lines, a given one
        // stays undrawn with a chance of (10/11)^500, about 2e-21. The lines were checked to be
        // distinct first, or seen could not reach n.
        for (int i = 0; i < 500; ++i) {
            const std::string line = texts.getTextData(list);
            ASSERT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
            seen.insert(line);
        }
        EXPECT_EQ(seen.size(), n) << list;
    }
    const auto heroine = texts.getList(AlertText::TIMEOVER2);
    EXPECT_TRUE(std::any_of(heroine.begin(), heroine.end(),
                            [](const std::string& l) { return l.find("미렐") != std::string::npos; }));
}

TEST(AlertText, LineInvitationEndsWithTheStoreAddresses) {
    // The invitation takes both addresses from the shared Config, so they are set before the text
    // is asked for. Clearing Config here and again at the end keeps these test values out of other
    // tests.
    Config::_destroy();
    Config::_ins().share.webStoreUrl = "https://store.test/app";
    Config::_ins().share.gameInfoUrl = "http://info.test/game";
    EXPECT_EQ(AlertText::getInstance().getText(AlertText::LINEMESSAGE),
              "님이 \n새로운 마법전사로 추천하셨네요!\n귀여운 펫들과 마녀를 물리치는 \n신개념 액션 퍼즐 쿠밍 "
              "타일몹~!! "
              "(스타터코드로 \"탈로우핀치\" 입력하면 게임캐쉬 3,000원 충전)\nAndroid 설치\n> "
              "https://store.test/app\n게임정보\n> http://info.test/game");
    Config::_destroy();
}

}  // namespace

namespace {

// With the runtime's timers the waiting box gives up after the wait: it asks the queue to end the call in
// flight, and should no answer of the screen's take its place, says "serverConnectError" itself.
TEST_F(AlertPopTest, AWaitingBoxGivesUpAfterTheWait) {
    alert->init(layer, [this](std::int64_t periodMs) { return h().runtime().makeTimer(periodMs); });
    UserDB& db = UserDB::getInstance();
    h().step(1);  // timers tick on frame steps: the wait starts on one, so it ends on one
    alert->openAlert(AlertPop::WAITING, false, {}, "", false);
    h().advance(AmfConfig::WAIT_MS - 100);
    EXPECT_TRUE(alert->waiting());
    EXPECT_FALSE(db.givingUp());
    h().advance(100);
    EXPECT_TRUE(db.givingUp());
    h().advance(500);
    EXPECT_TRUE(alert->waiting()) << "the queue has not ended anything yet";
    db.poll();  // nothing in flight to end
    EXPECT_FALSE(db.givingUp());
    h().advance(200);
    EXPECT_FALSE(alert->waiting());
    EXPECT_EQ(alert->viewText->text(), AlertText::getInstance().getText(AlertPop::SERVERCONNECTERROR));
    EXPECT_TRUE(alert->btOk->visible());
    EXPECT_FALSE(alert->btClose->visible());

    // A box whose answer comes in time withdraws nothing it never asked, and one that gave up withdraws.
    alert->openAlert(AlertPop::BUYITEM, true, {}, "", true, true);
    h().tap(*alert->btOk);
    EXPECT_TRUE(alert->waiting());
    h().advance(AmfConfig::WAIT_MS);
    EXPECT_TRUE(db.givingUp());
    alert->openAlert(AlertPop::BUYED_ITEM, true);
    EXPECT_FALSE(db.givingUp());
    UserDB::_destroy();
}

}  // namespace
