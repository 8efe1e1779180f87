#include "server/GameRules.h"

namespace gameserver {

namespace {

std::string most(std::string_view what, std::int64_t limit, std::int64_t ms) {
    return std::string(what) + " at most " + std::to_string(limit) + " for a game started " +
           std::to_string(ms / 1000) + " s ago";
}

}  // namespace

LifeParts lifeParts(std::string_view life) {
    auto parts = split(life, ':');
    if (parts.size() != 3 || !isWholeNumber(parts[0])) return {};
    return {toNumber(parts[0]), parts[1]};
}

bool startsGame(std::string_view storedLife, std::string_view newLife) {
    LifeParts before = lifeParts(storedLife), after = lifeParts(newLife);
    return after.lives < before.lives || before.item != "0";
}

std::optional<std::string> settleRise(std::string_view key, std::int64_t before, std::int64_t after,
                                      std::int64_t nowMs, Settlement& settlement) {
    using namespace limits;
    bool* taken = key == "highscore" ? &settlement.scoreTaken
                  : key == "xp"      ? &settlement.xpTaken
                                     : &settlement.clearsTaken;
    if (!settlement.openedAt || *taken) {
        // A game the server never saw start settles no more than its least experience, now and then.
        if (key == "xp" && after - before <= kXpFloor &&
            (!settlement.spareXpAt || nowMs - *settlement.spareXpAt >= kSpareXpEveryMs)) {
            settlement.spareXpAt = nowMs;
            return std::nullopt;
        }
        return std::string("settled once per game started; no game was started since the last one");
    }
    std::int64_t ms = nowMs - *settlement.openedAt;
    if (key == "highscore" && after > settledScoreWithin(ms))
        return most("a best score", settledScoreWithin(ms), ms);
    if (key == "collection" && after > settledClearsWithin(ms))
        return most("a best clear count", settledClearsWithin(ms), ms);
    if (key == "xp" && after - before > settledXpWithin(ms))
        return most("an experience rise", settledXpWithin(ms), ms);
    *taken = true;
    return std::nullopt;
}

std::optional<Fault> chargeRises(Call& call, const Rises& rises) {
    using namespace limits;
    const struct {
        const char* currency;
        std::int64_t rise, credit;
    } currencies[] = {
        {"coin", rises.coin, kCoinRise}, {"cash", rises.cash, kCashRise}, {"lives", rises.lives, kLivesRise}};
    for (const auto& c : currencies) {
        if (c.rise <= 0) continue;
        RiseWindow brief{kRiseBriefMs, kRiseBriefCredits * c.credit},
            hour{kRiseHourMs, kRiseHourCredits * c.credit};
        if (!call.store.chargeRise(call.session->uid, c.currency, c.rise, call.nowMs, brief, hour)) {
            return Fault{"RATE", std::string(c.currency) + " rises faster than " +
                                     std::to_string(kRiseBriefCredits) +
                                     " of its largest credit in 10 s or " + std::to_string(kRiseHourCredits) +
                                     " in an hour; try again later"};
        }
    }
    return std::nullopt;
}

}  // namespace gameserver
