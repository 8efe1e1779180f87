/*
 * Holds the alert messages in one map and hands them out by key. The single instance is built on
 * the first getInstance call and lives until _destroy drops it; the next call then builds the
 * table again. An entry is either one string or a list of lines, and each lookup tests which of
 * the two it found, so asking for the wrong form gives an empty result instead of an exception.
 * The LINE invitation bypasses the map and is put together on each request from the share settings
 * in Config.
 */
#include "pages/alertWin/AlertText.h"

#include "data/Config.h"
#include "utils/Random.h"

namespace {

// Being local to the function, the pointer is made on the first call, whatever order the program's
// other static objects start in. It is returned by reference so that getInstance can fill it and
// _destroy can empty it.
std::unique_ptr<AlertText>& instance() {
    static std::unique_ptr<AlertText> texts;
    return texts;
}

// The LINE invitation ends with two addresses of the share settings, read when the text is asked for.
std::string lineMessage() {
    const ShareSettings& share = Config::_ins().share;
    const std::string head =
        "님이 \n새로운 마법전사로 추천하셨네요!\n귀여운 펫들과 마녀를 물리치는 \n"
        "신개념 액션 퍼즐 쿠밍 타일몹~!! (스타터코드로 \"탈로우핀치\" 입력하면 게임캐쉬 3,000원 충전)";
    return head + "\nAndroid 설치\n> " + share.webStoreUrl + "\n게임정보\n> " + share.gameInfoUrl;
}

}  // namespace

AlertText& AlertText::getInstance() {
    auto& texts = instance();
    // The constructor is private, so std::make_unique could not call it. References handed out
    // earlier dangle once _destroy has run.
    if (!texts) texts.reset(new AlertText());
    return *texts;
}

void AlertText::_destroy() {
    instance().reset();
}

AlertText::AlertText() {
    datas = {
        {"upgradeItem", "업그레이드 하시겠습니까?"},
        {"upgradedItem", "업그레이드 완료!"},
        {"buyitem", "아이템을 구입하시겠습니까?"},
        {"buyedItem", "아이템 구입 완료!"},
        {"buyitemSuccess", "아이템 구입 완료!"},
        {"serverBuyError", "구입에 실패 했습니다."},
        {"buypet", "펫을 구입했습니다! \n최고의 펫으로 \n최고의 마법사가 되세요!"},
        {"upgradedPet", "펫이 업그레이드 되었습니다! \n최고의 펫으로 \n최고의 마법사가 되세요!"},
        {"lackingCoin",
         "골드코인이 부족합니다.\n충전하시겠습니까?\nTip : 친구 추천 받으면 \n10,000 골드(상점가격:1,100원) "
         "득템"},
        {"lackingCash",
         "다이아몬드가 부족합니다.\n충전하시겠습니까?\nTip : 추천인 입력시(1회) \n다이아 "
         "10개(상점가격:1,100원) 득템"},
        {"lackinglife", "새싹이 부족합니다.\n충전하시겠습니까?\nTip:친구 추가시 새싹 선물 가능"},
        {"lackingcoingame", "골드코인이 부족합니다.\n게임을 다시 시작합니다."},
        {"serverConnectError", "doraz이 혼잡합니다. \n종료 후 시도해 주세요."},
        {"waiting", "잠시만 기다려 주세요!"},
        {"updateGame", "최신 버젼 게임으로\n업데이트 합니다."},
        {"sendedLife", "님께 \n새싹을 보내고 \n100코인을 받았습니다."},
        {"recievedLife", "새싹을 받았습니다!"},
        {"sendedFriend", "친구 요청 완료!"},
        {"notfindFriend", "친구의 아이디를 \n찾을 수 없습니다."},
        {"recievedFriend", "친구 추가 완료!"},
        {"recievedRqfriend", "친구 초대 보너스!\r10,000코인을 받았습니다."},
        {EXIST_FRIEND, "이미 등록된 친구입니다."},
        {"sendedNewfriend", "추천인 아이디 입력 성공!\n다이아 10개를 받았어요!"},
        {RECIEVED_FRIENDEVENT, "와우! 추천인 입력 이벤트 성공!\n매직펫 포니콘을 받았습니다."},
        {RECIEVED_DAYEVENT, "데일리 보너스\r선물을 받았습니다."},
        {"yes_coupon", "다이아몬드 50개 충전 완료!"},
        {"no_coupon", "쿠폰코드를 찾을 수 없습니다."},
        {"used_coupon", "사용된 쿠폰코드 입니다."},
        {"error_coupon", "업데이트 실패, 다시 시도해 보세요."},
        {LINEMESSAGE, std::string()},  // made when asked, from the current settings
        {TIMEOVER1,
         std::vector<std::string>{
             "조금만 더! 시간을 추가하고 콤보를 이어가세요!",
             "여기서 멈출 수 없어요! 시간을 더해 주세요!",
             "콤보가 아까워요! 15초만 더 싸워요!",
             "아직 끝나지 않았어요! 시간을 추가하세요!",
             "마녀가 도망가요! 조금만 더 힘내요!",
             "시간만 있으면 최고 기록이에요!",
             "콤보를 지켜요! 시간을 더하고 계속 가요!",
         }},
        {TIMEOVER2,
         std::vector<std::string>{
             "정말 잘했어요! 한 판 더 해 볼까요?",
             "멋진 솜씨예요! 다음엔 더 높이!",
             "미렐이 감탄했어요! 다시 도전해요!",
             "수고했어요! 한 번 더 하면 신기록!",
             "대단해요! 마녀들이 떨고 있어요!",
             "미렐과 함께 한 판 더 가요!",
             "훌륭한 마법이었어요! 또 만나요!",
             "최고예요! 다음 판도 기대할게요!",
             "미렐이 응원해요! 다시 시작해요!",
             "좋은 게임이었어요! 한 판 더?",
             "실력이 쑥쑥! 계속 도전해 보세요!",
         }},
    };
}

// The invitation is tested first because its entry in the table is only an empty placeholder. The
// std::less<> of the map lets find compare the string_view directly, without building a
// std::string. get_if gives null when the entry is a list.
std::string AlertText::getText(std::string_view kind) const {
    if (kind == LINEMESSAGE) return lineMessage();
    auto it = datas.find(kind);
    if (it == datas.end()) return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string();
}

std::vector<std::string> AlertText::getList(std::string_view listName) const {
    auto it = datas.find(listName);
    if (it == datas.end()) return {};
    const auto* list = std::get_if<std::vector<std::string>>(&it->second);
    return list ? *list : std::vector<std::string>();
}

std::string AlertText::getTextData(std::string_view listName) const {
    auto it = datas.find(listName);
    if (it == datas.end()) return {};
    const auto* list = std::get_if<std::vector<std::string>>(&it->second);
    // An empty list returns before the draw, so pick is not asked to choose among zero lines. For
    // timeover1 it is called with 7, and the indexes 0 to 6 each name a line.
    if (!list || list->empty()) return {};
    const auto index = static_cast<std::size_t>(Random::cosmetic().pick(static_cast<int>(list->size())));
    return index < list->size() ? (*list)[index] : std::string();
}
