/*
 * Looks up a pet's text by key and language in one fixed table that holds Korean alone, leaving
 * the search to TextTable. The keys are assembled by the caller from a pet number and an optional
 * suffix, so renaming a key here breaks the screen that builds it.
 */
#include "pages/selectMonster/PetTextData.h"

#include "pages/TextTable.h"

// The two key families count differently: pet index 2 has its bonus lines under "p3" but its
// description under "infoPet2".
std::string PetTextData::getText(const std::string& key, const std::string& language) {
    // Built on the first call and kept for all later ones. Most "_no" texts begin with "Level"
    // because the caller puts the required level number in front.
    static const TextTable table{{
        {"ko",
         {
             {"p1", "COIN +0%\rXP      +0%\rPOWER  125%"},
             {"p1_1", "COIN +0%\rXP      +0%\rPOWER  125%"},
             {"p2", "COIN +25%\rXP      +25%\rPOWER  100%"},
             {"p2_1", "COIN +25%\rXP      +25%\rPOWER  100%"},
             {"p3", "COIN +0%\rXP      +50%\rPOWER  100%"},
             {"p3_1", "COIN +0%\rXP      +50%\rPOWER  100%"},
             {"p4", "COIN +50%\rXP      +0%\rPOWER  100%"},
             {"p4_1", "COIN +50%\rXP      +0%\rPOWER  100%"},
             {"p5", "COIN +50%\rXP      +50%\rPOWER  125%"},
             {"p5_1", "COIN +50%\rXP      +50%\rPOWER  125%"},
             {"p6", "COIN +50%\rXP      +150%\rPOWER  125%"},
             {"p6_1", "COIN +50%\rXP      +150%\rPOWER  125%"},
             {"p7", "COIN +150%\rXP      +50%\rPOWER  125%"},
             {"p7_1", "COIN +150%\rXP      +50%\rPOWER  125%"},
             {"infoPet0", "파워가 강한 기본 펫"},
             {"infoPet1", "밸런스가 좋은 기본 펫"},
             {"infoPet2", "더 많은 경험치을 획득"},
             {"infoPet3", "더 많은 코인을 획득"},
             {"infoPet4", "밸런스가 좋은 슈퍼 펫"},
             {"infoPet5", "경험치를 최대로 얻을 수 있는 슈퍼 펫"},
             {"infoPet6", "코인을 최대로 얻을 수 있는 슈퍼 펫"},
             {"infoPet0_no", "파워가 강한 기본 펫"},
             {"infoPet1_no", "Level 부터 코인 구입"},
             {"infoPet2_no", "Level 부터 코인 구입"},
             {"infoPet3_no", "Level 부터 코인 구입"},
             {"infoPet4_no", "Level 부터 코인 구입"},
             {"infoPet5_no", "Level 부터 코인 구입"},
             {"infoPet6_no", "Level 부터 코인 구입"},
         }},
    }};
    return table.getText(key, language);
}
