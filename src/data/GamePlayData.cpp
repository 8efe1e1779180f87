/*
 * Holds the running state of one game: score, coins, combo, magic gauges and the prices of chosen
 * items. startInit resets it and calls selectedMonster, which sets up the gauges for the chosen
 * pet; addGainMagic and addCombo then turn play into item blocks on the board. Changes are shown
 * through view pointers in Config, each tested before use because a view may be absent. The
 * constructor already reads the monster table, so DBManager's monsterDB must exist first.
 */
#include "data/GamePlayData.h"

#include <algorithm>

#include "DataDB/DBManager.h"
#include "board/BoardManager.h"
#include "board/data/BoardData.h"
#include "data/Config.h"
#include "utils/Round.h"

GamePlayData::GamePlayData() {
    std::vector<double> depths;
    for (int i = 0; i < COMBO_LEVELS; ++i)
        depths.push_back(comboThreshold(i));
    // calcComboRate picks a row of this table through comboDepthsNowIndex_, so each index a pet
    // can select needs its row.
    comboDepths_.push_back(depths);
    // -1 marks a letter without a gauge, while 0 is an empty gauge that can fill.
    for (const char* l : magicTypes) {
        gainMagic_[l] = -1;
        gainMagicRate_[l] = -1;
        gainMagicNum_[l] = -1;
    }
    clearBoss = false;
    startInit();
}

void GamePlayData::startInit() {
    score = 0;
    coin = 0;
    comboCount = 0;
    comboScore = 0;
    comboRate = 1;
    comboRateNext = 0;
    clearLineNum = 0;
    clearCount = 0;
    clearBoss = false;
    replayCount = 1;
    usePrice.clear();
    for (const char* k : {"pet", "item1", "item2", "item3", "item4", "item5", "item6", "item7"})
        usePrice[k] = 0;
    selectedMonster();
}

void GamePlayData::selectedMonster() {
    // Indexes outside 0 to 6 are pulled to the nearest end, which also keeps the table lookup
    // below in range.
    int p = std::clamp(Config::_ins().monsterIndex, 0, 6);
    nowMonsterData_ = DBManager::_ins().monsterDB->getMonsterInfo(p);
    itemTypes_ = nowMonsterData_.itemBlockTypeData;
    needBlockData_ = nowMonsterData_.needBlockData;
    comboDepthsNowIndex_ = comboDepthsNowIndexData_[static_cast<size_t>(p)];
    itemRef_.clear();
    // A letter the pet lacks shows no gauge, also after a pet that had it.
    for (const char* l : magicTypes) {
        if (std::find(itemTypes_.begin(), itemTypes_.end(), l) == itemTypes_.end()) {
            gainMagic_[l] = -1;
            gainMagicNum_[l] = -1;
            gainMagicRate_[l] = -1;
        }
    }
    for (size_t k = 0; k < itemTypes_.size(); ++k) {
        const std::string& l = itemTypes_[k];
        gainMagic_[l] = 0;
        gainMagicNum_[l] = 0;
        gainMagicRate_[l] = 0;
        // The position in itemTypes_ is also the position in needBlockData_, so both lists must
        // run in the same order and the second must not be shorter.
        itemRef_[l] = static_cast<int>(k);
    }
}

int GamePlayData::getNowMonsterWeaponLevel(const std::string& letter) const {
    return nowMonsterData_.weaponLevelOf(letter);
}

void GamePlayData::addGainMagic(const std::map<std::string, int>& counts, int /*cleared*/) {
    Config& cfg = Config::_ins();
    for (const char* l : magicTypes) {
        auto c = counts.find(l);
        int n = c == counts.end() ? 0 : c->second;
        // Skips letters the pet lacks, letters that still hold a charge, and letters with no new
        // blocks.
        if (!itemRef_.count(l) || gainMagicNum_[l] != 0 || n == 0) continue;
        gainMagic_[l] += n;
        double need = needBlockData_[static_cast<size_t>(itemRef_[l])];
        // With a need of 20, a gauge at 15 plus 3 blocks gives 0.9; 4 more give 1.1, which counts
        // as full.
        gainMagicRate_[l] = gainMagic_[l] / need;
        if (gainMagicRate_[l] >= 1) {
            gainMagicRate_[l] = 1;
            gainMagicNum_[l] = 1;
            // The letter's place is the item block's number: A is 0 and E is 4. A letter outside
            // this text would have no valid number.
            int k = static_cast<int>(std::string("ABCDE").find(l));
            if (BoardManager::_ins().boardData) BoardManager::_ins().boardData->addItemBlock(k);
            // The charge is spent at once, which sets gauge and rate back to 0. Blocks beyond the
            // need are lost: 22 of 20 does not leave 2 for the next round.
            useMagic(l);
            if (cfg.magicViewRef) cfg.magicViewRef->updateOnView(l);
            cfg.playSound("magicIT");
        }
    }
    if (cfg.magicViewRef) cfg.magicViewRef->updateView(gainMagicRate_);
}

void GamePlayData::useMagic(const std::string& letter) {
    if (!itemRef_.count(letter)) return;
    gainMagicNum_[letter] = std::max(0.0, gainMagicNum_[letter] - 1);
    // The gauge empties only when the last charge is gone.
    if (gainMagicNum_[letter] == 0) {
        gainMagic_[letter] = 0;
        gainMagicRate_[letter] = 0;
    }
    if (Config::_ins().magicViewRef) Config::_ins().magicViewRef->updateView(gainMagicRate_);
}

void GamePlayData::calcComboRate() {
    const std::vector<double>& t = comboDepths_[static_cast<size_t>(comboDepthsNowIndex_)];
    int level = 0;
    // Thresholds must rise, as the search stops at the first one not reached. With 0, 5 and 12 as
    // the first three, a count of 8 gives level 1.
    for (int i = 0; i < COMBO_LEVELS && comboCount >= t[static_cast<size_t>(i)]; ++i)
        level = i;
    comboScore = level;
    // Levels 0 and 1 both give rate 1, so the rate never falls to 0.
    comboRate = level == 0 ? 1 : level;
    if (level >= COMBO_LEVELS - 1) {
        // The top level has no next threshold to measure against, and reading one would run past
        // the row.
        comboRateNext = 0;
    } else {
        double lo = t[static_cast<size_t>(level)];
        // The share of the way to the next level: (8 - 5) / (12 - 5) is about 0.43.
        comboRateNext = (comboCount - lo) / (t[static_cast<size_t>(level) + 1] - lo);
    }
}

void GamePlayData::addCombo() {
    Config& cfg = Config::_ins();
    comboCount += 1;
    calcComboRate();
    const std::vector<double>& t = comboDepths_[static_cast<size_t>(comboDepthsNowIndex_)];
    int level = static_cast<int>(comboScore);
    // The count grows by one, so it equals a threshold only on the step that reaches it and the
    // reward comes once per level: at 5, not at 6. A threshold that is not a whole number would
    // never match.
    if (comboCount > 0 && comboCount == t[static_cast<size_t>(level)]) {
        if (BoardManager::_ins().boardData) BoardManager::_ins().boardData->addItemBlock(5);
        cfg.startComboMode(level);
        if (cfg.timeViewRef) cfg.timeViewRef->addClearBossTime();
    }
    if (cfg.nowScoreView) cfg.nowScoreView->viewNowScore(comboCount);
}

void GamePlayData::clearCombo() {
    comboCount = 0;
    comboScore = 0;
    comboRate = 1;
    comboRateNext = 0;
    if (Config::_ins().nowScoreView) Config::_ins().nowScoreView->viewNowScore(0);
}

void GamePlayData::addClearScore(double v) {
    // For v = 100, rate 1 and a count of 8 this is 110 + 4 = 114. As the rate starts at 1, a clear
    // without a combo already earns 10 percent extra.
    double d = roundHalfUp(v * (1 + comboRate * 0.1) + v * comboCount * 0.005);
    // This view gets the points just gained, not the total.
    if (Config::_ins().nowScore) Config::_ins().nowScore->viewNowScore(d);
    score += d;
}

double GamePlayData::getScore() {
    return roundHalfUp(score);
}

void GamePlayData::addCoin(double n) {
    coin += n;
    if (Config::_ins().coinView) Config::_ins().coinView->updateCoin(coin);
}

void GamePlayData::setItemUsePrice(const std::string& name, double price) {
    // A new price replaces the one stored under that name, and 0 takes the item out of the sum.
    usePrice[name] = price;
    if (Config::_ins().topUI) Config::_ins().topUI->updateCoinUseItem(getItemUseEnable().remainCoin);
}

GamePlayData::ItemUse GamePlayData::getItemUseEnable() const {
    ItemUse r;
    for (const auto& [name, price] : usePrice)
        r.sumPrice += price;
    // Nothing is deducted here; the rest is worked out anew from the stored coins on each call.
    r.remainCoin = DBManager::_ins().getNumberField("coin") - r.sumPrice;
    // Spending everything is allowed: 500 coins with prices of 300 and 200 leave 0 and pass, while
    // 300 and 250 leave -50 and do not.
    r.isEnable = r.remainCoin >= 0;
    return r;
}
