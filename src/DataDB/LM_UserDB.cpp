#include "DataDB/LM_UserDB.h"

#include <cmath>
#include <vector>

#include "DataDB/amf/CachedField.h"
#include "DataDB/amf/UserDB.h"
#include "data/Config.h"
#include "data/GameTimeManger.h"
#include "utils/Round.h"
#include "utils/UTIL.h"

namespace {

std::unique_ptr<LM_UserDB>& instance() {
    static std::unique_ptr<LM_UserDB> db;
    return db;
}

using F = FieldData;

UserDB& db() {
    return UserDB::getInstance();
}

// A cached field as a number; absent or not a number reads as 0.
double cached(const std::string& key) {
    return db().getDataByField(key).numberOr0();
}

std::string decimal(double value) {
    return ServerValue(value).asText();
}

std::optional<double> finiteNumber(const std::string& text) {
    auto n = ServerValue(text).toNumber();
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

// Writes one field. The caller, who may have given no callback, hears true once the write succeeds
// and false when it fails; a failure takes the new value out of the cache again.
void write(const std::string& key, const std::string& value, LM_UserDB::Done callback) {
    CachedField::write(key, value, std::move(callback));
}

void write(const std::string& key, double value, LM_UserDB::Done callback) {
    write(key, decimal(value), std::move(callback));
}

// A write of the settlement, kept by the outbox: answered true either way; `failed` hears of a failure.
void keep(const std::vector<std::string>& keys, const std::string& command,
          const std::vector<std::string>& values, LM_UserDB::Done callback, LM_UserDB::Failed failed) {
    auto done = [callback](const ServerValue&) {
        if (callback) callback(true);
    };
    auto lost = [callback, failed](const ServerValue&, const ServerValue&) {
        if (failed) failed();
        if (callback) callback(true);
    };
    db().keepUserDatas(keys, command, values, done, lost);
}

void keep(const std::string& key, double value, LM_UserDB::Done callback, LM_UserDB::Failed failed) {
    keep({key}, db().getUpdateCommand(key), {decimal(value)}, std::move(callback), std::move(failed));
}

}  // namespace

std::string LifeData::toField() const {
    return decimal(lifeNum) + ":" + lifeItem + ":" + decimal(lifeLastTime);
}

LM_UserDB& LM_UserDB::getInstance() {
    if (!instance()) instance().reset(new LM_UserDB());
    return *instance();
}

void LM_UserDB::_destroy() {
    instance().reset();
}

double LM_UserDB::now() {
    const GameTimeManger* clock = Config::_ins().gameTimeManger;
    return clock ? clock->getNowTime() : Config::GAME_START_TIME;
}

void LM_UserDB::saveHighScore(double score, Done callback, Failed failed) {
    if (!(score > cached(F::FIELD_highscore))) {
        if (callback) callback(false);
        return;
    }
    keep({F::FIELD_highscore, F::FIELD_petType}, db().getUpdateCommand(F::FIELD_highscore),
         {decimal(score), decimal(Config::_ins().monsterIndex)}, std::move(callback), std::move(failed));
}

void LM_UserDB::saveCoinXP(double change, Done callback, bool reportFailure, Failed failed) {
    const double coins = roundHalfUp(cached(F::FIELD_coin) + change);
    if (reportFailure) {
        write(F::FIELD_coin, coins, std::move(callback));
    } else {
        keep(F::FIELD_coin, coins, std::move(callback), std::move(failed));
    }
}

void LM_UserDB::saveXP(double total, Done callback, Failed failed) {
    keep(F::FIELD_xp, total, std::move(callback), std::move(failed));
}

void LM_UserDB::saveUpgrade(std::shared_ptr<const SelectedPetData> pet, UpgradeDone callback) {
    auto answer = [callback](bool done, bool lackCoin, bool lackCash) {
        if (callback) callback(done, lackCoin, lackCash);
    };
    // Three times false means refused for a reason other than money. The bounds also keep the
    // index inside the seven characters and the grade a single digit.
    if (!pet || pet->indexPet < 0 || pet->indexPet > 6 || pet->nextGrade < 1 || pet->nextGrade > 5) {
        answer(false, false, false);
        return;
    }
    std::string pets = db().getDataByField(F::FIELD_pet).asText();
    // A short field is filled with "not owned": "31" becomes "3100000".
    if (pets.size() < 7) pets.resize(7, '0');
    pets[static_cast<std::size_t>(pet->indexPet)] = static_cast<char>('0' + pet->nextGrade);

    // Checked before anything is written. With 300 coins and a price of 500 the rest is -200, and
    // the answer names coins as lacking.
    const double rest = pet->useCash ? cached(F::FIELD_cash) - pet->cash : cached(F::FIELD_coin) - pet->coin;
    if (rest < 0) {
        answer(false, !pet->useCash, pet->useCash);
        return;
    }
    CachedField::write(F::FIELD_pet, pets, [pet, answer](bool ok) {
        if (!ok) {
            answer(false, false, false);
            return;
        }
        const std::string& key = pet->useCash ? F::FIELD_cash : F::FIELD_coin;
        const double price = pet->useCash ? pet->cash : pet->coin;
        // The balance is read afresh instead of using the rest computed above, so a change made
        // while the pet's write was under way is not overwritten.
        write(key, cached(key) - price, [answer](bool paid) { answer(paid, false, false); });
    });
}

void LM_UserDB::saveUpgradeEventPet(Done callback) {
    std::string pets = db().getDataByField(F::FIELD_pet).asText();
    if (pets.size() < 7) pets.resize(7, '0');
    // An event pet already owned at any level counts as success; writing '1' would throw its
    // upgrades away.
    if (pets[EVENT_PET] != '0') {
        if (callback) callback(true);
        return;
    }
    pets[EVENT_PET] = '1';
    write(F::FIELD_pet, pets, std::move(callback));
}

void LM_UserDB::levelUPAddCash(Done callback) {
    write(F::FIELD_cash, cached(F::FIELD_cash) + 1, std::move(callback));
}

void LM_UserDB::useCashBuyItem(double price, Done callback) {
    const double rest = cached(F::FIELD_cash) - price;
    if (rest < 0) {
        if (callback) callback(false);
        return;
    }
    write(F::FIELD_cash, rest, std::move(callback));
}

void LM_UserDB::buyAddCash(double amount, Done callback, const std::string& source,
                           const std::string& detail) {
    // The part of the source before the first dot picks the cap, so "ShopAdd.x" may credit 450 and
    // other sources 400. The cap limits one credit, not the balance.
    const double cap = UTIL::split(source, '.').front() == SHOP_SOURCE ? SHOP_CREDIT_CAP : CASH_CREDIT_CAP;
    if (amount >= cap) amount = cap;
    const bool logged = !source.empty() && !detail.empty();
    // The log entry is queued before the caller hears of the credit, so it goes ahead of what the
    // caller sends next; a credit that failed leaves no entry.
    write(F::FIELD_cash, cached(F::FIELD_cash) + amount,
          [callback, logged, entry = source + "-" + detail](bool ok) {
              if (ok && logged) db().updateAddData(F::FIELD_add_cash, entry);
              if (callback) callback(ok);
          });
}

// Lives

LifeData LM_UserDB::parseLife(const std::string* field, double now) {
    // A missing or malformed record reads as full lives without an item.
    const LifeData fallback{5, "0", now};
    if (!field) return fallback;
    const std::vector<std::string> parts = UTIL::split(*field, ':');
    if (parts.size() != 3) return fallback;
    auto lives = finiteNumber(parts[0]);
    auto time = finiteNumber(parts[2]);
    if (!lives || !time || parts[1].empty()) return fallback;
    return LifeData{*lives, parts[1], *time};
}

LifeData LM_UserDB::afterPlay(LifeData life, double now) {
    // With an item held the game costs no life, even if the item has just run out; it is then
    // cleared and the lives are filled up to 5.
    if (life.lifeItem != "0") {
        if (now > life.lifeLastTime) life.lifeItem = "0";
        if (life.lifeNum < 5) life.lifeNum = 5;
        return life;
    }
    life.lifeNum -= 1;
    // Only the step from 5 to 4 starts a regeneration period. From 3 to 2 a period is already
    // running, and restarting it would lose the time already waited.
    if (life.lifeNum == 4) life.lifeLastTime = now;
    return life;
}

std::optional<LifeData> LM_UserDB::afterTimeAdd(LifeData life, int lives) {
    if (life.lifeItem != "0") return std::nullopt;
    life.lifeNum += lives;
    // The start moves on by one whole period per life instead of jumping to the present, so time
    // already waited towards the next life still counts.
    life.lifeLastTime += lives * static_cast<double>(GameTimeManger::min7ToMs);
    if (life.lifeNum >= 5) {
        life.lifeNum = 5;
        life.lifeLastTime = 0;
    }
    return life;
}

LifeData LM_UserDB::afterItemAdd(LifeData life, int lives) {
    life.lifeNum += lives;
    // Lives from items may exceed 5, as in 4 + 3 = 7. While an unlimited item is held the time is
    // its end and must not be cleared.
    if (life.lifeNum >= 5 && life.lifeItem == "0") life.lifeLastTime = 0;
    return life;
}

bool LM_UserDB::unlimited(const LifeData& life, double now) {
    // The end moment itself still counts as unlimited, matching afterPlay, which expires the item
    // only after it.
    return life.lifeItem != "0" && now <= life.lifeLastTime;
}

LifeData LM_UserDB::getLifeData() const {
    return parseLife(db().getDataByField(F::FIELD_life).text(), now());
}

void LM_UserDB::saveLife(double lives, const std::string& item, double time, Done callback) {
    auto recompute = [] {
        if (GameTimeManger* clock = Config::_ins().gameTimeManger) clock->checkNextEnergyTime();
    };
    write(F::FIELD_life, LifeData{lives, item, time}.toField(), [callback, recompute](bool ok) {
        if (!ok) recompute();  // the cache holds the old record again
        if (callback) callback(ok);
    });
    // Runs without waiting for the server's answer, so the clock follows the new record at once;
    // the callback repeats it only after a failure.
    recompute();
}

bool LM_UserDB::clearExpiredLifeItem(Done callback) {
    // Read once, so that the expiry test and the new period's start use the same moment.
    const double t = now();
    const LifeData life = getLifeData();
    if (life.lifeItem == "0" || unlimited(life, t)) return false;
    saveLife(life.lifeNum, "0", life.lifeNum < 5 ? t : 0, std::move(callback));
    return true;
}

void LM_UserDB::usePlayLife(Done callback) {
    const LifeData life = afterPlay(getLifeData(), now());
    saveLife(life.lifeNum, life.lifeItem, life.lifeLastTime, std::move(callback));
}

void LM_UserDB::timeAddLife(int lives, Done callback) {
    auto life = afterTimeAdd(getLifeData(), lives);
    if (!life) {
        if (callback) callback(false);
        return;
    }
    // The item can be written as "0" because afterTimeAdd gives no record while one is held.
    saveLife(life->lifeNum, "0", life->lifeLastTime, std::move(callback));
}

void LM_UserDB::itemAddLife(int lives, Done callback) {
    const LifeData life = afterItemAdd(getLifeData(), lives);
    saveLife(life.lifeNum, life.lifeItem, life.lifeLastTime, std::move(callback));
}
