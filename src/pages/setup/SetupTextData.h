#pragma once

#include <string>

#include "pages/TextTable.h"

// Who answers players and who made the game: the settings of the settings window's texts.
struct SetupCredits {
    std::string supportMail = "help@kuming.example";
    std::string messengerId = "kumingtile";
    // Each name followed directly by its role word, entries three blanks apart, one line per "\r".
    std::string staff = "한가람develop   윤다온art   서누리design\r조새봄story   문보라art";
    // Names two blanks apart, then the company.
    std::string thanks = "하늘  바다  구름  들꽃  이슬  별빛\r쿠밍 스튜디오";
};

// The settings window's texts. The support text's last line is left empty for the player's id.
class SetupTextData : public TextTable {
public:
    explicit SetupTextData(const SetupCredits& credits = {}) {
        datas["ko"] = {
            {"title", "설정"},
            {"info1", "게임문의 : " + credits.supportMail + "\r카카오톡 아이디 : " + credits.messengerId +
                          "\r\r문의시 아래의 아이디를 알려주셔야 합니다.\r"},
            {"info2", credits.staff},
            {"info3", credits.thanks},
            {"staff", "STAFF"},
            {"thanks", "Thanks"},
        };
    }
};
