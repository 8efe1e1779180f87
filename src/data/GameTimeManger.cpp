/*
 * Turns the device clock into server time, derives the day and ranking-week indexes from it, and
 * drives two repeating countdowns. The indexes and nextEndDay hold nothing useful until inits()
 * has run, which also works out when the next life is due. Each countdown pairs a receiver with a
 * timer whose ticks hand it a freshly computed time left. Pausing detaches the timers but keeps
 * the receivers, and resuming uses them to know what to restart.
 */
#include "data/GameTimeManger.h"

#include <cmath>
#include <ctime>

#include "DataDB/LM_UserDB.h"
#include "data/Config.h"

GameTimeManger::GameTimeManger(std::shared_ptr<const engine::Clock> clock, TimerFactory timers)
    : startGameWeek(epochMs()), clock_(std::move(clock)), timers_(std::move(timers)) {
    Config::_ins().readDayIndex = [this] { return dayIndex; };
}

GameTimeManger::~GameTimeManger() {
    // The tick callbacks capture this, so neither timer may keep running after the object is gone.
    if (timeCheck) timeCheck->stop();
    if (energyTimeCheck) energyTimeCheck->stop();
    Config& config = Config::_ins();
    // Config then holds the newer clock's hooks, and clearing them here would cut off its day
    // index.
    if (config.gameTimeManger != this && config.gameTimeManger != nullptr) return;  // a newer clock took over
    config.readDayIndex = nullptr;
    config.gameTimeManger = nullptr;
}

double GameTimeManger::epochMs() {
    std::tm noon{};
    noon.tm_year = 2013 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 18;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;  // whatever the zone's rules say for that date
    return static_cast<double>(std::mktime(&noon)) * 1000.0;
}

double GameTimeManger::getNowTime() const {
    return Config::GAME_START_TIME + static_cast<double>(clock_->nowMs());
}

void GameTimeManger::inits() {
    const double elapsed = getNowTime() - startGameWeek;
    constexpr double weekMs = weekToSec * 1000.0;
    constexpr double dayMs = dayToSec * 1000.0;
    // Both indexes start at 1: ten days after the start, weekIndex is 2, dayIndex is 11 and
    // nextEndDay lies 14 days after the start.
    weekIndex = static_cast<int>(std::floor(elapsed / weekMs)) + 1;
    nextEndDay = startGameWeek + weekMs * weekIndex;
    dayIndex = static_cast<int>(std::floor(elapsed / dayMs)) + 1;
    checkNextEnergyTime();
}

// A span of 90,061,500 ms gives one day, hour, minute and second with a gap of 90061.5. Below one
// second the parts are 0 although the gap may still be positive.
RemainTime GameTimeManger::remainFor(double spanMs) {
    // Whole milliseconds, so the parts come from integer arithmetic and the gap keeps three decimals.
    const auto ms = static_cast<std::int64_t>(std::floor(spanMs));
    RemainTime r;
    r.gap = static_cast<double>(ms) / 1000.0;
    if (ms <= 0) return r;
    std::int64_t sec = ms / 1000;
    r.w = static_cast<double>(sec / weekToSec);
    sec %= weekToSec;
    r.d = static_cast<double>(sec / dayToSec);
    sec %= dayToSec;
    r.h = static_cast<double>(sec / hourToSec);
    sec %= hourToSec;
    r.m = static_cast<double>(sec / minToSec);
    r.s = static_cast<double>(sec % minToSec);
    return r;
}

RemainTime GameTimeManger::getRemainTime(double moment) const {
    return remainFor(moment - getNowTime());
}

void GameTimeManger::checkNextEnergyTime() {
    const double last = LM_UserDB::getInstance().getLifeData().lifeLastTime;
    // Computed once from the stored time, so it must be called again after lifeLastTime changes.
    nextEnergyTime = last == 0 ? 0 : last + static_cast<double>(min7ToMs);
}

RemainTime GameTimeManger::getRemainRanking() {
    RemainTime r = getRemainTime(nextEndDay);
    // The parts reach 0 up to a second early, so inits() may still find the old week; a later tick
    // then tries again. The zero countdown is returned either way.
    if (r.partSum() == 0) inits();
    return r;
}

RemainTime GameTimeManger::getRemainEnergy() const {
    if (nextEnergyTime == 0) return RemainTime{-1, -1, -1, -1, -1, std::nullopt};
    return getRemainTime(nextEnergyTime);
}

// Countdowns

void GameTimeManger::attach(std::shared_ptr<engine::Timer>& timer, std::int64_t periodMs,
                            std::function<void()> tick) {
    // Made once and reused, so periodMs counts only on the first call for a given timer.
    if (!timer) timer = timers_(periodMs);
    timer->setOnTick(std::move(tick));
    timer->start();
}

void GameTimeManger::detach(const std::shared_ptr<engine::Timer>& timer) {
    if (!timer) return;
    timer->clearOnTick();
    timer->stop();
}

// A copy runs, so a receiver may remove or replace itself.
void GameTimeManger::onRankTick() {
    if (Reciever reciever = rankTimeReciever) reciever(getRemainRanking());
}

void GameTimeManger::onEnergyTick() {
    if (Reciever reciever = energyTimeReciever) reciever(getRemainEnergy());
}

void GameTimeManger::addRankTimeReciever(Reciever reciever) {
    rankTimeReciever = std::move(reciever);
    attach(timeCheck, RANK_PERIOD_MS, [this] { onRankTick(); });
    // Ticks once at once, so the receiver runs inside this call, before the first period is over.
    onRankTick();
}

void GameTimeManger::removeRankTimeReciever() {
    rankTimeReciever = nullptr;
    detach(timeCheck);
}

void GameTimeManger::addEnergyTimeReciever(Reciever reciever) {
    energyTimeReciever = std::move(reciever);
    attach(energyTimeCheck, ENERGY_PERIOD_MS, [this] { onEnergyTick(); });
    onEnergyTick();
}

void GameTimeManger::removeEnergyTimeReciever() {
    energyTimeReciever = nullptr;
    detach(energyTimeCheck);
}

void GameTimeManger::pauseGame() {
    if (rankTimeReciever) detach(timeCheck);
    if (energyTimeReciever) detach(energyTimeCheck);
}

void GameTimeManger::resumeGame() {
    // Restarts the timer without an immediate tick, unlike adding a receiver.
    if (rankTimeReciever) attach(timeCheck, RANK_PERIOD_MS, [this] { onRankTick(); });
    if (energyTimeReciever) attach(energyTimeCheck, ENERGY_PERIOD_MS, [this] { onEnergyTick(); });
}
