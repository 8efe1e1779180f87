#pragma once

#include <functional>
#include <memory>
#include <string>

#include "DataDB/MonsterDB.h"

// Holds the pet catalogue for the app's life, and the reader through which the play rules see the
// stored player fields ("pet", "coin", "xp", "lvtime", "lvflower"). Start-up points the reader at the
// player-data cache; until then every field reads as the empty text.
class DBManager {
public:
    using FieldReader = std::function<std::string(const std::string& key)>;

    static DBManager& _ins();
    // Drops the instance so that the next _ins() builds a fresh one (tests).
    static void destroy();

    std::string getField(const std::string& key) const;
    // A stored field read as a number; empty or unreadable text gives 0.
    double getNumberField(const std::string& key) const;
    // An upgrade level field ("lvflower", "lvtime") as a level, 0 to TOP_UPGRADE_LEVEL.
    int getUpgradeLevel(const std::string& key) const { return upgradeLevelOf(getNumberField(key)); }
    // A stored upgrade level held to 0 to TOP_UPGRADE_LEVEL before it becomes a whole number, so that no
    // stored value can overflow the conversion.
    static int upgradeLevelOf(double stored);

    static constexpr int TOP_UPGRADE_LEVEL = 19;
    void setFieldReader(FieldReader reader) { fieldReader_ = std::move(reader); }

    std::unique_ptr<MonsterDB> monsterDB = std::make_unique<MonsterDB>();

private:
    FieldReader fieldReader_;
};
