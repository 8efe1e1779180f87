/*
 * Fills the inherited table with the Korean texts, under the keys that the result rows and the
 * reward page request.
 */
#pragma once

#include "pages/TextTable.h"

// The texts of the result screen.
class ResultTextData : public TextTable {
public:
    ResultTextData() {
        datas["ko"] = {
            {"score", "최종 점수"},
            {"coin", "골드 코인"},
            {"xp", "경  험  치"},
            {"nextXP", "다음 레벨까지"},
            {"rewardLevel", "레벨업 보상! : 다이아1개, 새싹 5개"},
        };
    }
};
