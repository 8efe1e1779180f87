#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DataDB/SelectedPetData.h"

// The lives of the `life` field: "<lives>:<item>:<time>".
struct LifeData {
    double lifeNum = 5;
    std::string lifeItem = "0";  // "0", or an unlimited-lives item held until lifeLastTime
    double lifeLastTime = 0;     // start of the regeneration period, 0 when none; an item's end time

    bool operator==(const LifeData&) const = default;
    std::string toField() const;
};

// The rules by which coins, diamonds, experience, pets and lives change. Each operation reads the
// cache, writes absolute values through UserDB in a fixed order and answers its own caller once its
// last write has completed; a failed write answers false and leaves the cache as the server has it.
// The settlement's writes of saveCoinXP, saveXP and saveHighScore answer true either way, so the result
// screen's chain goes on: they are kept by the outbox (UserDB::keepUserData), and `failed` hears of a
// failure first. A write that is a step of an open operation of the outbox is kept as its step.
class LM_UserDB {
public:
    using Done = std::function<void(bool ok)>;
    using UpgradeDone = std::function<void(bool done, bool lackCoin, bool lackCash)>;

    static constexpr int EVENT_PET = 4;
    static constexpr double CASH_CREDIT_CAP = 400;
    // The shop's largest diamond pack is credited in full; every other credit keeps the cap above.
    static constexpr double SHOP_CREDIT_CAP = 450;
    inline static const std::string SHOP_SOURCE = "ShopAdd";

    static LM_UserDB& getInstance();
    static void _destroy();

    using Failed = std::function<void()>;

    void saveHighScore(double score, Done callback, Failed failed = {});
    // `reportFailure`: a failed write answers false (a purchase); otherwise it answers true and is kept,
    // so the result screen's settlement goes on.
    void saveCoinXP(double change, Done callback, bool reportFailure = false, Failed failed = {});
    void saveXP(double total, Done callback, Failed failed = {});
    // The record is read again when the pet's write completes.
    void saveUpgrade(std::shared_ptr<const SelectedPetData> pet, UpgradeDone callback);
    void saveUpgradeEventPet(Done callback);
    void levelUPAddCash(Done callback);
    void useCashBuyItem(double price, Done callback);
    // The log entry source + "-" + detail follows a credit that succeeded.
    void buyAddCash(double amount, Done callback, const std::string& source = "",
                    const std::string& detail = "");

    LifeData getLifeData() const;
    void usePlayLife(Done callback);
    void timeAddLife(int lives, Done callback);
    void itemAddLife(int lives, Done callback);
    void saveLife(double lives, const std::string& item, double time, Done callback);
    // An unlimited-lives item whose time has passed is cleared, the regeneration period starting now
    // (none when the lives are full); false, and nothing written, when there is no such item.
    bool clearExpiredLifeItem(Done callback);

    // The life rules on their own, `now` being the game clock's time.
    static LifeData parseLife(const std::string* field, double now);
    static LifeData afterPlay(LifeData life, double now);
    // nullopt while an unlimited-lives item is held: nothing regenerates then.
    static std::optional<LifeData> afterTimeAdd(LifeData life, int lives);
    static LifeData afterItemAdd(LifeData life, int lives);
    // An unlimited-lives item held until its time; a game then takes no life.
    static bool unlimited(const LifeData& life, double now);
    // A game may start: a life to spend, or an unlimited-lives item.
    static bool mayPlay(const LifeData& life, double now) { return life.lifeNum > 0 || unlimited(life, now); }

    static double now();

private:
    LM_UserDB() = default;
};
