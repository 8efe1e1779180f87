#pragma once

#include "pages/TextTable.h"

// The message window's title and the texts of its rows, by message type.
class MessageTextData : public TextTable {
public:
    MessageTextData() {
        datas["ko"] = {
            {"title", "메세지"},
            {"LF", "님께서\r새싹을 보냈어요!"},
            {"FR", "[친구 요청]\r"},
            {"RF", "님 추천!]\r"},
            {"NF", "[초대 친구 : 10,000코인]\r"},
            {"D10", "[쿠밍 타일몹]\r10 다이아 선물!"},
            {"D20", "[쿠밍 타일몹]\r20 다이아 선물!"},
            {"D30", "[쿠밍 타일몹]\r30 다이아 선물!"},
            {"D40", "[쿠밍 타일몹]\r40 다이아 선물!"},
            {"D50", "[쿠밍 타일몹]\r50 다이아 선물!"},
            {"D60", "[쿠밍 타일몹]\r60 다이아 선물!"},
        };
    }
};
