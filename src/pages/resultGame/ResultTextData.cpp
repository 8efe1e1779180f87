/*
 * Finds a text by language first and by key second, and answers an empty string when either is
 * absent, so an unknown key shows blank instead of failing.
 */
#include "pages/resultGame/ResultTextData.h"

ResultTextData::ResultTextData() {
    datas["ko"] = {
        {"score", "최종 점수"},
        {"coin", "골드 코인"},
        {"xp", "경  험  치"},
        {"nextXP", "다음 레벨까지"},
        {"rewardLevel", "레벨업 보상! : 다이아1개, 새싹 5개"},
    };
}

std::string ResultTextData::getText(std::string_view name, std::string_view language) const {
    auto table = datas.find(language);
    if (table == datas.end()) return {};
    auto text = table->second.find(name);
    return text == table->second.end() ? std::string() : text->second;
}
