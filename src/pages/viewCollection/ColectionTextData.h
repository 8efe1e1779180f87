/*
 * Fills the table's "ko" entry with a title and a count label.
 */
#pragma once

#include "pages/TextTable.h"

// The collection's texts.
class ColectionTextData : public TextTable {
public:
    ColectionTextData() { datas["ko"] = {{"title", "컬렉션"}, {"goldenFlower", "클리어한 타일몹 : "}}; }
};
