/*
 * Checks the pet catalogue: which pets are owned, at what level, and the block needs, weapon
 * levels and prices that follow. Ownership comes from a text field with one digit per pet, "0" for
 * not owned and "1" to "5" for the level. updateMonsters() takes that text directly or fetches it
 * through the field reader, and getMonsterInfo() then returns a record for one pet. Since the
 * state sits in the DBManager singleton, an update has to come before the records that should show
 * it.
 */
#include <gtest/gtest.h>

#include "DataDB/DBManager.h"
#include "DataDB/MonsterDB.h"

namespace {

class CatalogueTest : public ::testing::Test {
protected:
    // Without this, the levels and the field reader set in one test would carry over into the
    // next.
    void TearDown() override { DBManager::destroy(); }
    MonsterDB& db() { return *DBManager::_ins().monsterDB; }
};

TEST_F(CatalogueTest, EveryPetOwnedAtLevelOneUntilTheFieldIsRead) {
    for (int i = 0; i < 7; ++i) {
        MonsterAttData r = db().getMonsterInfo(i);
        EXPECT_TRUE(r.isOwn) << i;
        EXPECT_EQ(r.level, 1) << i;
    }
}

TEST_F(CatalogueTest, FieldGivesOwnershipAndLevels) {
    // A pet that is not owned still reports level 1, so its needs and prices can be looked up.
    db().updateMonsters("0000000");
    for (int i = 0; i < 7; ++i) {
        MonsterAttData r = db().getMonsterInfo(i);
        EXPECT_FALSE(r.isOwn) << i;
        EXPECT_EQ(r.level, 1) << i;
    }
    EXPECT_EQ(db().getMonsterInfo(0).needBlockData, (std::vector<int>{44, 44, 54, 54}));

    // The position is the pet and the digit its level: the "3" at index 2 puts pet 2 at level 3.
    db().updateMonsters("1030005");
    struct Case {
        int pet;
        bool own;
        int level;
    } cases[] = {{0, true, 1},  {1, false, 1}, {2, true, 3}, {3, false, 1},
                 {4, false, 1}, {5, false, 1}, {6, true, 5}};
    for (const Case& c : cases) {
        MonsterAttData r = db().getMonsterInfo(c.pet);
        EXPECT_EQ(r.isOwn, c.own) << c.pet;
        EXPECT_EQ(r.level, c.level) << c.pet;
    }
    EXPECT_EQ(db().getMonsterInfo(2).needBlockData, (std::vector<int>{36, 36, 44, 44, 48}));
    // Level 5 is the highest, so there is no further step to pay for.
    EXPECT_EQ(db().getMonsterInfo(6).levelUpPrice, 0);
}

TEST_F(CatalogueTest, FieldIsReadThroughTheReader) {
    // The reader answers "pet" alone, so the result also shows which key updateMonsters() asks
    // for.
    DBManager::_ins().setFieldReader([](const std::string& key) { return key == "pet" ? "3000000" : ""; });
    db().updateMonsters();
    EXPECT_EQ(db().getMonsterInfo(0).level, 3);
    EXPECT_FALSE(db().getMonsterInfo(1).isOwn);
}

TEST_F(CatalogueTest, FirstPetAtLevelThree) {
    db().updateMonsters("3000000");
    MonsterAttData r = db().getMonsterInfo(0);
    EXPECT_EQ(r.itemBlockTypeData, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(r.needBlockData, (std::vector<int>{36, 36, 46, 46}));
    // The pet's level 3 shows in its A weapon, while the others stay at 1. E is absent from the
    // map rather than 0, so at("E") would throw.
    EXPECT_EQ(r.weaponLevel, (std::map<std::string, int>{{"A", 3}, {"B", 1}, {"C", 1}, {"D", 1}}));
    EXPECT_EQ(r.weaponLevel.count("E"), 0u);
    EXPECT_EQ(r.levelUpPrice, 20000);
    EXPECT_EQ(r.name, "vuv");
}

TEST_F(CatalogueTest, NeedsByLevel) {
    // The needs can be asked for any level, whatever the pet's own. In the lists checked here the
    // first figure falls by 4 a level: 44, 40 and 36 at levels 1 to 3, and 28 at level 5.
    EXPECT_EQ(db().getMonsterLevelNeedBlock(1, 2), (std::vector<int>{40, 40, 48, 48, 52}));
    EXPECT_EQ(db().getMonsterLevelNeedBlock(4, 5), (std::vector<int>{28, 28, 32, 32, 32}));
    EXPECT_EQ(db().getMonsterInfo(4).weaponLevel.at("C"), 3);
    EXPECT_EQ(db().getMonsterInfo(1).weaponLevel.at("B"), 3);
    EXPECT_EQ(db().getMonsterInfo(2).weaponLevel.at("B"), 2);
}

TEST_F(CatalogueTest, RecordIsASnapshot) {
    db().updateMonsters("1000000");
    MonsterAttData before = db().getMonsterInfo(0);
    db().updateMonsters("2000000");
    // A record is a copy, so a caller that wants the new level must fetch it again after an
    // update.
    EXPECT_EQ(before.level, 1);
    EXPECT_EQ(before.needBlockData, (std::vector<int>{44, 44, 54, 54}));
    EXPECT_EQ(db().getMonsterInfo(0).level, 2);
}

TEST_F(CatalogueTest, MalformedFieldReadsAsNotOwned) {
    db().updateMonsters("19x");
    EXPECT_TRUE(db().getMonsterInfo(0).isOwn);
    EXPECT_FALSE(db().getMonsterInfo(1).isOwn);  // '9' is outside "0" to "5"
    EXPECT_FALSE(db().getMonsterInfo(2).isOwn);
    EXPECT_FALSE(db().getMonsterInfo(6).isOwn);  // missing
    // A short field is tolerated, but a pet index past the last, 6, throws.
    EXPECT_THROW(db().getMonsterInfo(7), std::out_of_range);
}

TEST_F(CatalogueTest, PricesOfTheCatalogue) {
    const MonsterUnitData units;
    EXPECT_EQ(units.getData(1).buyPrice, 30);
    EXPECT_EQ(units.getData(1).levelPrice, 30000);
    EXPECT_EQ(units.getData(1).levelToBuy, 5);
    EXPECT_EQ(units.getData(3).priceUpgrade[4], 100000);
    EXPECT_EQ(units.datas.at("typeM7").name, "모카범");
    for (const auto& r : units.datasRef)
        EXPECT_EQ(r.usePrice, 0);
    // What each price is paid in: the first pet's and every level price in coins, the others' in diamonds.
    using C = MonsterUnitData::Currency;
    // The currency is checked twice, in the catalogue and in the record built from it, so a copy
    // that loses it shows up.
    for (int i = 0; i < MonsterUnitData::PET_NUM; ++i) {
        EXPECT_EQ(units.getData(i).buyCurrency, i == 0 ? C::Coin : C::Cash) << i;
        EXPECT_EQ(units.getData(i).levelCurrency, C::Coin) << i;
        EXPECT_EQ(db().getMonsterInfo(i).buyCurrency, units.getData(i).buyCurrency) << i;
    }
}

}  // namespace
