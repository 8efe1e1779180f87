#include "server/Store.h"

#include <ctime>

namespace gameserver {

namespace {

// Every value column, in the order of the field table.
std::string valueColumns() {
    std::string out;
    for (const auto& f : fields()) {
        if (f.column.empty()) continue;
        if (!out.empty()) out += ", ";
        out += f.column;
    }
    return out;
}

}  // namespace

int localTimezoneMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

Store::Store(const std::string& path) : db_(path) {
    createSchema();
    defaultSettings(false);
}

void Store::createSchema() {
    db_.exec(R"(
CREATE TABLE IF NOT EXISTS players (
  uid INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  highscore TEXT NOT NULL DEFAULT '0',
  score_at INTEGER NOT NULL DEFAULT 0,
  pet_type TEXT NOT NULL DEFAULT '0',
  uniqid TEXT NOT NULL,
  coin TEXT NOT NULL DEFAULT '0',
  xp TEXT NOT NULL DEFAULT '0',
  cash TEXT NOT NULL DEFAULT '0',
  collection TEXT NOT NULL DEFAULT '0',
  pet TEXT NOT NULL DEFAULT '1000000',
  day TEXT NOT NULL DEFAULT '0',
  daycount TEXT NOT NULL DEFAULT '0',
  lvtime TEXT NOT NULL DEFAULT '0',
  lvflower TEXT NOT NULL DEFAULT '0',
  life TEXT NOT NULL DEFAULT '5:0:0',
  gift TEXT NOT NULL DEFAULT '0',
  add_cash TEXT NOT NULL DEFAULT '0',
  buy_items TEXT NOT NULL DEFAULT '0',
  friendlist TEXT NOT NULL DEFAULT '0',
  friendnum TEXT NOT NULL DEFAULT '0',
  rq_friends TEXT NOT NULL DEFAULT '',
  rq_event TEXT NOT NULL DEFAULT '0',
  rq_name TEXT NOT NULL DEFAULT '0',
  event TEXT NOT NULL DEFAULT '0',
  event2 TEXT NOT NULL DEFAULT '0',
  event3 TEXT NOT NULL DEFAULT '0',
  signup_code TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS coupons (
  code TEXT PRIMARY KEY,
  used_by INTEGER,
  used_at INTEGER,
  fails_to_record INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS life_gifts (
  sender INTEGER NOT NULL,
  receiver INTEGER NOT NULL,
  sent_at INTEGER NOT NULL,
  PRIMARY KEY (sender, receiver)
);
)");
}

void Store::defaultSettings(bool overwrite) {
    Settings d;
    const std::pair<const char*, std::string> defaults[] = {
        {"version", d.version}, {"youtube", d.youtube},
        {"binding", "server"},  {"start_coin", d.startCoin},
        {"weekly_reset", "0"},  {"timezone_minutes", std::to_string(localTimezoneMinutes())},
    };
    for (const auto& [key, value] : defaults) {
        Statement s(db_, overwrite ? "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)"
                                   : "INSERT OR IGNORE INTO settings (key, value) VALUES (?1, ?2)");
        s.bind(1, key).bind(2, value).run();
    }
}

std::optional<std::string> Store::setting(std::string_view key) {
    Statement s(db_, "SELECT value FROM settings WHERE key = ?1");
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

void Store::setSetting(std::string_view key, std::string_view value) {
    Statement s(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    s.bind(1, key).bind(2, value).run();
}

Settings Store::settings() {
    Settings out;
    Statement s(db_, "SELECT key, value FROM settings");
    while (s.step()) {
        std::string key = s.text(0), value = s.text(1);
        if (key == "version")
            out.version = value;
        else if (key == "youtube")
            out.youtube = value;
        else if (key == "binding")
            out.clientBinds = value == "client";
        else if (key == "start_coin" && isWholeNumber(value))
            out.startCoin = value;
        else if (key == "weekly_reset")
            out.weeklyReset = value == "1";
        else if (key == "timezone_minutes")
            out.timezoneMinutes = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    }
    return out;
}

std::optional<std::int64_t> Store::uidByName(std::string_view name) {
    Statement s(db_, "SELECT uid FROM players WHERE uuid = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

bool Store::exists(std::int64_t uid) {
    Statement s(db_, "SELECT 1 FROM players WHERE uid = ?1");
    s.bind(1, uid);
    return s.step();
}

std::optional<PlayerRow> Store::player(std::int64_t uid) {
    static const std::string sql = "SELECT " + valueColumns() + " FROM players WHERE uid = ?1";
    Statement s(db_, sql);
    s.bind(1, uid);
    if (!s.step()) return std::nullopt;
    PlayerRow row;
    int column = 0;
    for (const auto& f : fields()) {
        if (f.column.empty()) continue;
        row.emplace(std::string(f.key), s.text(column++));
    }
    return row;
}

void Store::write(std::int64_t uid, const Field& field, std::string_view value) {
    if (field.column.empty()) throw DatabaseError("field " + std::string(field.key) + " has no column");
    // The column name is a constant of the field table, never text from a request.
    Statement s(db_, "UPDATE players SET " + std::string(field.column) + " = ?1 WHERE uid = ?2");
    s.bind(1, value).bind(2, uid).run();
}

void Store::setScoreTime(std::int64_t uid, std::int64_t ms) {
    Statement s(db_, "UPDATE players SET score_at = ?1 WHERE uid = ?2");
    s.bind(1, ms).bind(2, uid).run();
}

std::int64_t Store::create(std::string_view name, std::string_view deviceId, std::string_view code,
                           std::string_view startCoin, std::int64_t nowMs) {
    Statement s(
        db_,
        "INSERT INTO players (uid, uuid, uniqid, coin, signup_code, created_at) "
        "VALUES ((SELECT COALESCE(MAX(uid), 1000) + 1 FROM players), ?1, ?2, ?3, ?4, ?5) RETURNING uid");
    s.bind(1, name).bind(2, deviceId).bind(3, startCoin).bind(4, code).bind(5, nowMs);
    if (!s.step()) throw DatabaseError("account was not created");
    std::int64_t uid = s.integer(0);
    s.run();
    return uid;
}

bool Store::appendGift(std::int64_t uid, std::string_view message) {
    Statement s(db_,
                "UPDATE players SET gift = gift || '-' || ?1 "
                "WHERE uid = ?2 AND length(gift) + length(?1) + 1 <= ?3");
    s.bind(1, message).bind(2, uid).bind(3, static_cast<std::int64_t>(kMaxGiftBytes)).run();
    return db_.changes() == 1;
}

void Store::removeGiftPrefix(std::int64_t uid, std::string_view readText) {
    // Only what the reader saw goes; what arrived after that read stays behind a fresh "0". The read
    // text must end where a message ends, or a later message that merely starts like it would be cut.
    Statement s(db_,
                "UPDATE players SET gift = '0' || substr(gift, length(?1) + 1) "
                "WHERE uid = ?2 AND substr(gift, 1, length(?1)) = ?1 "
                "AND (length(gift) = length(?1) OR substr(gift, length(?1) + 1, 1) = '-')");
    s.bind(1, readText).bind(2, uid).run();
}

std::vector<std::pair<std::string, std::string>> Store::top100() {
    Statement s(db_,
                "SELECT uuid, highscore FROM players WHERE CAST(highscore AS INTEGER) > 0 "
                "ORDER BY CAST(highscore AS INTEGER) DESC, score_at ASC, uid ASC LIMIT 100");
    std::vector<std::pair<std::string, std::string>> out;
    while (s.step())
        out.emplace_back(s.text(0), s.text(1));
    return out;
}

void Store::resetScores() {
    db_.exec("UPDATE players SET highscore = '0', pet_type = '0', score_at = 0");
}

std::optional<std::int64_t> Store::lastLifeGift(std::int64_t sender, std::int64_t receiver) {
    Statement s(db_, "SELECT sent_at FROM life_gifts WHERE sender = ?1 AND receiver = ?2");
    s.bind(1, sender).bind(2, receiver);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

void Store::recordLifeGift(std::int64_t sender, std::int64_t receiver, std::int64_t ms) {
    Statement s(db_, "INSERT OR REPLACE INTO life_gifts (sender, receiver, sent_at) VALUES (?1, ?2, ?3)");
    s.bind(1, sender).bind(2, receiver).bind(3, ms).run();
}

void Store::addCoupon(std::string_view code, bool failsToRecord) {
    Statement s(db_, "INSERT OR REPLACE INTO coupons (code, fails_to_record) VALUES (?1, ?2)");
    s.bind(1, code).bind(2, std::int64_t{failsToRecord ? 1 : 0}).run();
}

CouponState Store::coupon(std::string_view code) {
    Statement s(db_, "SELECT used_by, fails_to_record FROM coupons WHERE code = ?1");
    s.bind(1, code);
    if (!s.step()) return CouponState::Unknown;
    if (!s.isNull(0)) return CouponState::Used;
    return s.integer(1) ? CouponState::FailsToRecord : CouponState::Free;
}

void Store::useCoupon(std::string_view code, std::int64_t uid, std::int64_t ms) {
    Statement s(db_, "UPDATE coupons SET used_by = ?1, used_at = ?2 WHERE code = ?3 AND used_by IS NULL");
    s.bind(1, uid).bind(2, ms).bind(3, code).run();
    if (db_.changes() != 1) throw DatabaseError("coupon use was not recorded");
}

void Store::reset() {
    Transaction t(db_);
    db_.exec("DELETE FROM players; DELETE FROM coupons; DELETE FROM life_gifts; DELETE FROM settings;");
    defaultSettings(true);
    t.commit();
}

}  // namespace gameserver
