/*
 * Looks up the item screen's texts in a table built once, on the first call; it holds Korean
 * alone, and there is no "i2" because the second item is hidden.
 */
#include "pages/selectMap/MapTextData.h"

#include "pages/TextTable.h"

std::string MapTextData::getText(const std::string& key, const std::string& language) {
    static const TextTable table{{
        {"ko",
         {
             {"titleStage", "Upgrade"},
             {"titleItem", "Use Item"},
             {"selectItem", "아이템을 선택하세요."},
             {"i1", "10번 방어와 헤비스톰 공격"},
             {"i3", "더 많은 타일몹을 무찌르자! 파워업 25%"},
             {"i4", "짧지만 꼭 필요한 시간 5초! 추가"},
             {"i5", "빠른 레벨업을 위한 경험치 2배 아이템"},
             {"i6", "파이어모드에서 무한 매직아이템 사용"},
             {"i7", "모든 아이템 사용, 마녀를 물리치자!"},
         }},
    }};
    return table.getText(key, language);
}
