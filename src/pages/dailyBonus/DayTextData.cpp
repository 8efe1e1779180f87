/*
 * Looks up the daily bonus texts in a table by language and key, with Korean as the one language
 * filled in.
 */
#include "pages/dailyBonus/DayTextData.h"

#include "pages/TextTable.h"

std::string DayTextData::getText(const std::string& key, const std::string& language) {
    // Built on the first call and shared by all later ones. The result keys end in 1 to 3 because
    // DayWindow::resultText appends the reward tier plus one.
    static const TextTable table{{
        {"ko",
         {
             {"title", "데일리 보너스"},
             {"subTitle", "행운의 꽃을 선택하세요!"},
             {"info1", "오늘은 연속 "},
             {"infoDay", "일 째"},
             {"info2",
              "+1일~: 다이아 1개, 새싹 2개 혹은 골드 1000개\r"
              "+5일~: 다이아 1개, 새싹 5개 혹은 골드 2000개\r"
              "+10일~: 다이아 2개, 새싹 10개 혹은 골드 5000개"},
             {"resultTitle1", "축하합니다!\r"},
             {"resultTitle2", "개 획득!!"},
             {"resultDia1", "다이아 1"},
             {"resultDia2", "다이아 1"},
             {"resultDia3", "다이아 2"},
             {"resultLife1", "새싹 2"},
             {"resultLife2", "새싹 5"},
             {"resultLife3", "새싹 10"},
             {"resultGold1", "골드 1000"},
             {"resultGold2", "골드 2000"},
             {"resultGold3", "골드 5000"},
         }},
    }};
    return table.getText(key, language);
}
