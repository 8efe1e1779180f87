#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/GameServices.h"
#include "data/monster/MonsterAttData.h"

// The state of the game in progress: score, coins, combo with its level, the item gauges of the chosen
// pet, the wave counters and the prices of the chosen start items.
class GamePlayData : public PlayDataGlue {
public:
    static constexpr int COMBO_LEVELS = 27;
    static constexpr std::array<const char*, 5> magicTypes = {"A", "B", "C", "D", "E"};

    struct ItemUse {
        bool isEnable = false;
        double remainCoin = 0;
        double sumPrice = 0;
    };

    GamePlayData();

    void startInit();
    void selectedMonster();
    int getNowMonsterWeaponLevel(const std::string& letter) const;
    // counts: blocks cleared per colour "A" to "E"; cleared: every cell cleared (not used).
    void addGainMagic(const std::map<std::string, int>& counts, int cleared);
    void useMagic(const std::string& letter);
    void addCoin(double n);
    void setItemUsePrice(const std::string& name, double price);
    ItemUse getItemUseEnable() const;

    // PlayDataGlue
    void addClearScore(double v) override;
    double getScore() override;
    void addCombo() override;
    void clearCombo() override;
    // Only recomputes the level and progress from the count; the effects of a threshold belong to
    // addCombo, which meets each threshold once.
    void calcComboRate() override;
    double getComboCount() const override { return comboCount; }
    void setComboCount(double count) override { comboCount = count; }
    double getComboScore() const override { return comboScore; }
    double getComboRate() const override { return comboRate; }
    double getComboRateNext() const override { return comboRateNext; }

    static double comboThreshold(int i) { return 25.0 * i + 5.0 * i * (i + 1) / 2; }

    const std::vector<std::string>& itemTypes() const { return itemTypes_; }
    const std::vector<int>& needBlockData() const { return needBlockData_; }
    const std::map<std::string, double>& gainMagic() const { return gainMagic_; }
    const std::map<std::string, double>& gainMagicRate() const { return gainMagicRate_; }
    const MonsterAttData& nowMonsterData() const { return nowMonsterData_; }

    double score = 0;
    double coin = 0;
    double comboCount = 0;
    double comboScore = 0;
    double comboRate = 1;
    double comboRateNext = 0;
    double clearLineNum = 0;
    double clearCount = 0;
    bool clearBoss = false;
    double replayCount = 1;
    std::map<std::string, double> usePrice;

private:
    MonsterAttData nowMonsterData_;
    std::vector<std::string> itemTypes_;
    std::vector<int> needBlockData_;
    std::map<std::string, int> itemRef_;
    std::map<std::string, double> gainMagic_;
    std::map<std::string, double> gainMagicRate_;
    std::map<std::string, double> gainMagicNum_;
    std::vector<std::vector<double>> comboDepths_;
    std::array<int, 7> comboDepthsNowIndexData_{};
    int comboDepthsNowIndex_ = 0;
};
