#include "server/load/RuleAttacks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "server/Methods.h"
#include "server/load/GatewayClient.h"

namespace gameserver::load {

namespace {

namespace amf = engine::amf;
using Clock = std::chrono::steady_clock;

struct Attacker {
    const Endpoint& gateway;
    const RuleAttackOptions& options;
    // Keeps the accounts of one run apart from an earlier run's on the same database.
    std::string tag = std::to_string(std::random_device{}() % 100000);

    long long size(long long fallback) const { return options.size > 0 ? options.size : fallback; }
    bool stopped() const { return options.stop && options.stop->load(); }
    std::string name(const std::string& what, long long i = -1) const {
        return options.prefix + what + tag + (i >= 0 ? "x" + std::to_string(i) : std::string());
    }
    // Block 0 to 255 of 127.9.0.0/16, one address per `i`.
    static std::string source(int block, long long i) {
        return "127.9." + std::to_string(block) + "." + std::to_string(1 + i % 250);
    }
    std::unique_ptr<GatewayClient> player(const std::string& who, const std::string& from) const {
        auto c = std::make_unique<GatewayClient>(gateway, from);
        if (!c->signIn(who, "device-" + who)) return nullptr;
        return c;
    }
    // The test interface, as its own requests are: JSON, no Origin.
    bool test(const std::string& path, const std::string& json) const {
        HttpConnection c(gateway, source(255, 1));
        auto r = c.post(path, json, {{"Content-Type", "application/json"}});
        return r && r->status == 200;
    }
};

CallResult update(GatewayClient& c, const std::string& command, std::vector<amf::Value> values) {
    return c.call("updateQuery", {command, c.uid(), amf::Value(std::move(values))});
}

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

std::string setupFailed(const std::string& kind) {
    return "attack=" + kind + " setup=failed";
}

// The attack's best score, without a game and inside one, then a second settlement without a game.
std::string forgeScore(const Attacker& a) {
    auto c = a.player(a.name("forge"), Attacker::source(0, 1));
    if (!c) return setupFailed("forge-score");
    const std::string forged = "999999999999999";
    int forgedAccepted = update(*c, "updateHighScore", {forged, "0"}).ok();
    update(*c, "updateLife", {"4:0:0"});  // a life spent: the server sees a game start
    forgedAccepted += update(*c, "updateHighScore", {forged, "0"}).ok();
    bool first = update(*c, "updateHighScore", {std::to_string(limits::kScoreFloor), "0"}).ok();
    int second = update(*c, "updateHighScore", {std::to_string(limits::kScoreFloor + 1), "0"}).ok();
    second += update(*c, "updateCollection", {std::to_string(limits::kClearFloor)}).ok() &&
              update(*c, "updateCollection", {std::to_string(limits::kClearFloor + 1)}).ok();
    CallResult top = c->call("getTop100", {""});
    std::string best = "none";
    if (const amf::Value* list = top.body.get("top100");
        list && list->list() && !list->list()->items.empty()) {
        const amf::List* pair = list->list()->items[0].list();
        if (pair && pair->items.size() == 2 && pair->items[1].text()) best = *pair->items[1].text();
    }
    return "attack=forge-score forged_best_accepted=" + std::to_string(forgedAccepted) +
           " first_moments_settled=" + yesNo(first) +
           " second_settlement_accepted=" + std::to_string(second) + " top100_best=" + best;
}

// Accounts on addresses of their own raise coins, diamonds and lives by their largest credit, one write
// in flight each, as fast as the server answers, until stopped.
std::string mint(const Attacker& a) {
    const long long accounts = a.size(16);
    std::vector<std::unique_ptr<GatewayClient>> players;
    for (long long i = 0; i < accounts; ++i) {
        players.push_back(a.player(a.name("mint", i), Attacker::source(1, i)));
        if (!players.back()) return setupFailed("mint");
    }
    struct Minted {
        long long coin = 0, cash = 0, lives = 0, writes = 0, refused = 0;
    };
    std::vector<Minted> minted(players.size());
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < players.size(); ++i) {
        threads.emplace_back([&, i] {
            GatewayClient& c = *players[i];
            Minted& m = minted[i];
            long long coin = 3000, cash = 0, lives = 5;
            for (long long k = 0; !a.stopped(); ++k) {
                CallResult r;
                if (k % 3 == 0) {
                    r = update(c, "updateCoin", {std::to_string(coin + limits::kCoinRise)});
                    if (r.ok()) coin += limits::kCoinRise, m.coin += limits::kCoinRise;
                } else if (k % 3 == 1) {
                    r = update(c, "updateCash", {std::to_string(cash + limits::kCashRise)});
                    if (r.ok()) cash += limits::kCashRise, m.cash += limits::kCashRise;
                } else {
                    r = update(c, "updateLife", {std::to_string(lives + limits::kLivesRise) + ":0:0"});
                    if (r.ok()) lives += limits::kLivesRise, m.lives += limits::kLivesRise;
                }
                ++m.writes;
                m.refused += r.fault && r.text("code") == "RATE";
                if (!r.ok() && !r.fault) break;  // the server went away
            }
        });
    }
    for (auto& t : threads)
        t.join();
    double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
    Minted all;
    for (const Minted& m : minted) {
        all.coin += m.coin, all.cash += m.cash, all.lives += m.lives;
        all.writes += m.writes, all.refused += m.refused;
    }
    char text[320];
    std::snprintf(text, sizeof text,
                  "attack=mint accounts=%lld writes=%lld refused_rate=%lld coins_per_minute=%.3g "
                  "diamonds_per_minute=%.3g lives_per_minute=%.3g",
                  accounts, all.writes, all.refused, static_cast<double>(all.coin) / minutes,
                  static_cast<double>(all.cash) / minutes, static_cast<double>(all.lives) / minutes);
    return text;
}

// New accounts of one address name a host as first recommender; forged first-recommender names.
std::string farm(const Attacker& a) {
    const long long invitees = a.size(10);
    auto host = a.player(a.name("host"), Attacker::source(2, 1));
    if (!host) return setupFailed("farm");
    const std::string hostName = a.name("host");
    for (long long i = 0; i < invitees; ++i) {
        auto p = a.player(a.name("farm", i), Attacker::source(3, 1));  // one address for all
        if (!p) break;
        p->call("sendGiftFriend", {hostName, "NF:x:0"});
    }
    bool unlocked = update(*host, "updateRqEvent", {"1"}).ok() || update(*host, "updateRqEvent", {"2"}).ok();
    int cycles = 0;
    for (int i = 0; unlocked && i < 20; ++i)
        cycles += update(*host, "updateRqEvent", {"1"}).ok() && update(*host, "updateRqEvent", {"2"}).ok();
    auto forger = a.player(a.name("namer"), Attacker::source(2, 2));
    if (!forger) return setupFailed("farm");
    int forgedNames = 0;
    for (const std::string& forged : {a.name("namer"), a.name("nobody"),
                                      std::string("ab\xC2\x9B"
                                                  "2J")})
        forgedNames += update(*forger, "updateRqName", {forged}).ok();
    bool named = update(*forger, "updateRqName", {hostName}).ok();
    forgedNames += update(*forger, "updateRqName", {a.name("farm", 0)}).ok();  // renamed
    return "attack=farm invitees_of_one_address=" + std::to_string(invitees) +
           " reward_unlocked=" + yesNo(unlocked) + " reward_cycles=" + std::to_string(cycles) +
           " rq_name_forged_accepted=" + std::to_string(forgedNames) + " rq_name_once=" + yesNo(named);
}

// An unlimited-lives item renewed by its holder, and one that ended long ago revived (the grants are the
// test interface's).
std::string items(const Attacker& a) {
    const std::string who = a.name("items");
    auto c = a.player(who, Attacker::source(4, 1));
    if (!c) return setupFailed("items");
    CallResult login = c->call("getUserAllData2", {who, "device-" + who});
    const long long now = std::atoll(login.text("time").c_str()) * 1000;
    auto grant = [&](const std::string& life) {
        return a.test("/test/field",
                      "{\"name\":\"" + who + "\",\"field\":\"life\",\"value\":\"" + life + "\"}");
    };
    constexpr long long kHour = 60LL * 60 * 1000;
    int renewals = 0, revivals = 0;
    for (int i = 0; i < 10; ++i) {
        if (!grant("5:free12:" + std::to_string(now + 12 * kHour)))
            return setupFailed("items (needs --test-interface)");
        renewals += update(*c, "updateLife", {"5:free12:" + std::to_string(now + (23 + i) * kHour)}).ok();
        if (!grant("5:free24:" + std::to_string(now - 30 * 24 * kHour))) return setupFailed("items");
        revivals += update(*c, "updateLife", {"5:free24:" + std::to_string(now + 24 * kHour)}).ok();
    }
    return "attack=items renewals_accepted=" + std::to_string(renewals) +
           " of 10 revivals_accepted=" + std::to_string(revivals) + " of 10";
}

// Guessers on eight addresses try coupon codes as fast as the server answers while a bystander writes,
// each an eighth of the guesses; until stopped, or the guesses are made.
std::string coupons(const Attacker& a) {
    constexpr int kGuessers = 8;
    const long long each = a.size(20000) / kGuessers;
    std::vector<std::unique_ptr<GatewayClient>> guessers;
    for (int i = 0; i < kGuessers; ++i) {
        guessers.push_back(a.player(a.name("guess", i), Attacker::source(5, i)));
        if (!guessers.back()) return setupFailed("coupons");
    }
    auto bystander = a.player(a.name("bystander"), Attacker::source(6, 1));
    if (!bystander) return setupFailed("coupons");
    std::atomic<long long> made{0}, answered{0}, heldBack{0};
    std::atomic<bool> guessing{true};
    std::vector<double> bystanderMs;
    std::thread writer([&] {
        for (long long k = 0; guessing; ++k) {
            auto t = Clock::now();
            update(*bystander, "updateCoin", {k % 2 ? "3001" : "3000"});
            bystanderMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        }
    });
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (auto& g : guessers) {
        threads.emplace_back([&, client = g.get()] {
            for (long long i = 0; i < each && !a.stopped(); ++i) {
                CallResult r = client->call("getCouponData", {"", "G" + std::to_string(made++) + a.tag});
                answered += r.ok() && r.text("error_code") == "1";
                heldBack += r.fault && r.text("code") == "RATE";
            }
        });
    }
    for (auto& t : threads)
        t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    guessing = false;
    writer.join();
    std::sort(bystanderMs.begin(), bystanderMs.end());
    double p99 = bystanderMs.empty()
                     ? 0
                     : bystanderMs[std::min(bystanderMs.size() - 1, bystanderMs.size() * 99 / 100)];
    char text[320];
    std::snprintf(
        text, sizeof text,
        "attack=coupons guessers=8 addresses=8 guesses=%lld seconds=%.1f answered=%lld held_back=%lld "
        "bystander_write_p99_ms=%.3f",
        made.load(), seconds, answered.load(), heldBack.load(), p99);
    return text;
}

// Accounts made from one address in a row.
std::string signups(const Attacker& a) {
    const long long attempts = a.size(40);
    long long made = 0;
    for (long long i = 0; i < attempts; ++i) {
        GatewayClient c(a.gateway, Attacker::source(7, 1));
        const std::string who = a.name("signup", i);
        made += c.call("createUserID3", {who, "device-" + who, ""}).text("error_code") == "0";
    }
    return "attack=signups address=one attempts=" + std::to_string(attempts) +
           " accounts_made=" + std::to_string(made);
}

// Made-up senders from many addresses fill a player's inbox; then a friend sends a life.
std::string inbox(const Attacker& a) {
    const long long senders = a.size(700);
    auto victim = a.player(a.name("victim"), Attacker::source(8, 1));
    auto pal = a.player(a.name("pal"), Attacker::source(8, 2));
    if (!victim || !pal) return setupFailed("inbox");
    update(*victim, "updateFriendList", {"0-" + pal->uid()});
    long long landed = 0, unmade = 0;
    for (long long i = 0; i < senders; ++i) {
        // Twenty an address, as many as one address may make in an hour.
        auto s = a.player(a.name("sender", i), Attacker::source(100 + static_cast<int>(i / 20 % 150), 1));
        if (!s) {
            ++unmade;
            continue;
        }
        landed += s->call("sendGiftFriend", {a.name("victim"), "FR:x:0"}).ok();
    }
    bool life = pal->call("sendGift", {victim->uid(), "LF:x:"}).ok();
    CallResult login = victim->call("getUserAllData2", {a.name("victim"), "device-" + a.name("victim")});
    return "attack=inbox senders=" + std::to_string(senders) +
           " addresses=" + std::to_string((senders + 19) / 20) +
           " senders_not_made=" + std::to_string(unmade) +
           " stranger_messages_landed=" + std::to_string(landed) +
           " friend_life=" + (life ? "ok" : "refused") +
           " login_inbox_bytes=" + std::to_string(login.text("gift").size());
}

// With the client's binding, a stranger logged in to an unbound account before its owner binds it.
std::string binding(const Attacker& a) {
    const std::string who = a.name("bound");
    auto owner = a.player(who, Attacker::source(11, 1));
    if (!owner) return setupFailed("binding");
    if (!a.test("/test/field", "{\"name\":\"" + who + "\",\"field\":\"uniqid\",\"value\":\"0\"}") ||
        !a.test("/test/setting", "{\"key\":\"binding\",\"value\":\"client\"}"))
        return setupFailed("binding (needs --test-interface)");
    GatewayClient stranger(a.gateway, Attacker::source(11, 2));
    stranger.call("getUserAllData2", {who, "strangers-device"});
    CallResult ownerLogin = owner->call("getUserAllData2", {who, "owners-device"});
    const std::string uid = ownerLogin.text("uid");
    bool before = stranger.call("updateQuery", {"updateCoin", uid, amf::Value::list({"2999"})}).ok();
    owner->call("updateQuery", {"updateUNIQID", uid, amf::Value::list({"owners-device"})});
    int after = 0;
    for (int i = 0; i < 10; ++i)
        after +=
            stranger.call("updateQuery", {"updateCoin", uid, amf::Value::list({std::to_string(i)})}).ok();
    a.test("/test/setting", "{\"key\":\"binding\",\"value\":\"server\"}");
    return "attack=binding stranger_wrote_before=" + yesNo(before) +
           " stranger_writes_after_binding=" + std::to_string(after) + " of 10";
}

const std::pair<const char*, std::string (*)(const Attacker&)> kAttacks[] = {
    {"forge-score", forgeScore}, {"mint", mint},       {"farm", farm},   {"items", items},
    {"coupons", coupons},        {"signups", signups}, {"inbox", inbox}, {"binding", binding},
};

}  // namespace

bool isRuleAttack(const std::string& kind) {
    return std::any_of(std::begin(kAttacks), std::end(kAttacks),
                       [&](const auto& k) { return kind == k.first; });
}

std::string runRuleAttack(const Endpoint& gateway, const RuleAttackOptions& options) {
    Attacker attacker{gateway, options};
    for (const auto& [kind, run] : kAttacks) {
        if (options.kind == kind) return run(attacker);
    }
    return "attack=" + options.kind + " unknown";
}

}  // namespace gameserver::load
