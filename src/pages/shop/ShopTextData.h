#pragma once

#include "pages/TextTable.h"

// The shop window's texts: its title and the info line of each tab ("shopInfo1" to "shopInfo3").
class ShopTextData : public TextTable {
public:
    ShopTextData() {
        datas["ko"] = {
            {"title", "상점"},
            {"shopInfo1", "데일리 보너스로 다이아 무료 충전"},
            {"shopInfo2", "추천인 입력 받으면 10,000 코인 무료 충전"},
            {"shopInfo3", "친구에게 무료 새싹 선물 가능!"},
        };
    }
};
