#include "server/Store.h"

#include <pthread.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <set>

#include "server/Names.h"

namespace gameserver {

namespace {

// Every value column, in the order of the field table.
std::string valueColumns() {
    // Fields without a column are skipped. Store::player reads the result by position with the
    // same skip, so the two loops must stay alike.
    std::string out;
    for (const auto& f : fields()) {
        if (f.column.empty()) continue;
        if (!out.empty()) out += ", ";
        out += f.column;
    }
    return out;
}

// The best-score order of the top 100; the index below has exactly these expressions.
constexpr const char* kTopSql =
    "SELECT uuid, highscore FROM players WHERE CAST(highscore AS INTEGER) > 0 "
    "ORDER BY CAST(highscore AS INTEGER) DESC, score_at ASC, uid ASC LIMIT 100";

}  // namespace

int localTimezoneMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC, so nine hours ahead, 32400, gives 540. It is the offset
    // in force now, daylight saving included.
    return static_cast<int>(local.tm_gmtoff / 60);
}

Store::Store(const std::string& path, Durability durability) : db_(path, durability) {
    createSchema();
    defaultSettings(false);
}

// Skips the schema and the defaults, so the database must have been set up already by the other
// constructor.
Store::Store(const std::string& path, Durability durability, Existing) : db_(path, durability) {}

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
CREATE TABLE IF NOT EXISTS first_recommenders (
  sender INTEGER PRIMARY KEY,
  receiver INTEGER NOT NULL,
  sent_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  uid INTEGER NOT NULL,
  device TEXT NOT NULL,
  last_seen INTEGER NOT NULL,
  gift_seen INTEGER
);
CREATE TABLE IF NOT EXISTS settlements (
  uid INTEGER PRIMARY KEY,
  opened_at INTEGER,
  score_taken INTEGER NOT NULL DEFAULT 0,
  xp_taken INTEGER NOT NULL DEFAULT 0,
  clears_taken INTEGER NOT NULL DEFAULT 0,
  spare_xp_at INTEGER
);
CREATE TABLE IF NOT EXISTS rises (
  uid INTEGER NOT NULL,
  currency TEXT NOT NULL,
  short_from INTEGER NOT NULL,
  short_sum INTEGER NOT NULL,
  long_from INTEGER NOT NULL,
  long_sum INTEGER NOT NULL,
  PRIMARY KEY (uid, currency)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS guesses (
  who TEXT PRIMARY KEY,
  window_from INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  strikes INTEGER NOT NULL,
  blocked_until INTEGER NOT NULL,
  last_miss INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stranger_messages (
  receiver INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  bytes INTEGER NOT NULL,
  PRIMARY KEY (receiver, seq)
) WITHOUT ROWID;
)");
    // Columns that databases made by earlier versions lack.
    bool hasSequence = false, hasNameKey = false, hasPeer = false;
    {
        Statement columns(db_, "SELECT name FROM pragma_table_info('players')");
        while (columns.step()) {
            std::string name = columns.text(0);
            hasSequence = hasSequence || name == "gift_seq";
            hasNameKey = hasNameKey || name == "name_key";
            hasPeer = hasPeer || name == "created_peer";
        }
    }
    if (!hasSequence) db_.exec("ALTER TABLE players ADD COLUMN gift_seq INTEGER NOT NULL DEFAULT 0");
    if (!hasNameKey) db_.exec("ALTER TABLE players ADD COLUMN name_key TEXT");
    // The network an account was made from; empty for accounts older than the column.
    if (!hasPeer) db_.exec("ALTER TABLE players ADD COLUMN created_peer TEXT NOT NULL DEFAULT ''");
    db_.exec(R"(
CREATE INDEX IF NOT EXISTS players_by_best ON players
  (CAST(highscore AS INTEGER) DESC, score_at, uid) WHERE CAST(highscore AS INTEGER) > 0;
CREATE INDEX IF NOT EXISTS players_by_device ON players (uniqid, created_at);
CREATE INDEX IF NOT EXISTS players_by_name_key ON players (name_key);
CREATE INDEX IF NOT EXISTS players_by_recommender ON players (rq_name) WHERE rq_name <> '0';
CREATE INDEX IF NOT EXISTS first_recommenders_by_receiver ON first_recommenders (receiver);
CREATE INDEX IF NOT EXISTS players_by_peer ON players (created_peer, created_at);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions (uid, id);
CREATE INDEX IF NOT EXISTS sessions_by_last_seen ON sessions (last_seen);
)");
    // Names stored before their look-alike key existed get it now, in one transaction.
    Transaction t(db_);
    std::vector<std::pair<std::int64_t, std::string>> missing;
    {
        Statement s(db_, "SELECT uid, uuid FROM players WHERE name_key IS NULL");
        while (s.step())
            missing.emplace_back(s.integer(0), s.text(1));
    }
    for (const auto& [uid, name] : missing) {
        Statement u(db_, "UPDATE players SET name_key = ?1 WHERE uid = ?2");
        u.bind(1, nameSkeleton(name)).bind(2, uid).run();
    }
    t.commit();
}

// Without overwrite, values already stored stay and only missing keys are added, so a restart
// keeps changed settings. reset passes true.
void Store::defaultSettings(bool overwrite) {
    Settings d;
    const std::pair<const char*, std::string> defaults[] = {
        {"version", d.version},
        {"youtube", d.youtube},
        {"binding", "server"},
        {"start_coin", d.startCoin},
        {"weekly_reset", "0"},
        {"timezone_minutes", std::to_string(localTimezoneMinutes())},
        {"signups_per_peer_hour", std::to_string(d.signupsPerPeerHour)},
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
    db_.requireWrite();
    Statement s(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
    s.bind(1, key).bind(2, value).run();
}

// Starts from the defaults in Settings and overlays the stored rows. Unknown keys are ignored, and
// a start_coin or signup limit that is not a whole number leaves the default in place. The binding
// counts as the client's only for exactly "client".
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
        else if (key == "signups_per_peer_hour" && isWholeNumber(value))
            out.signupsPerPeerHour = static_cast<int>(std::min<long long>(toNumber(value), 1'000'000'000));
    }
    return out;
}

std::optional<std::int64_t> Store::uidByName(std::string_view name) {
    Statement s(db_, "SELECT uid FROM players WHERE uuid = ?1");
    s.bind(1, name);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

// Wider than uidByName: a name is also taken when its look-alike key equals that of an existing
// player, even if the spelling differs.
bool Store::nameTaken(std::string_view name) {
    Statement s(db_, "SELECT 1 FROM players WHERE uuid = ?1 OR name_key = ?2 LIMIT 1");
    s.bind(1, name).bind(2, nameSkeleton(name));
    return s.step();
}

bool Store::exists(std::int64_t uid) {
    Statement s(db_, "SELECT 1 FROM players WHERE uid = ?1");
    s.bind(1, uid);
    return s.step();
}

// The value columns come first and gift_seq last, so after the loop column is exactly the index of
// gift_seq. The sequence is read in the same statement as the inbox, so the two belong together.
// giftSequence may be null, and is left untouched when there is no such player.
std::optional<PlayerRow> Store::player(std::int64_t uid, std::int64_t* giftSequence) {
    static const std::string sql = "SELECT " + valueColumns() + ", gift_seq FROM players WHERE uid = ?1";
    Statement s(db_, sql);
    s.bind(1, uid);
    if (!s.step()) return std::nullopt;
    PlayerRow row;
    int column = 0;
    for (const auto& f : fields()) {
        if (f.column.empty()) continue;
        row.emplace(std::string(f.key), s.text(column++));
    }
    if (giftSequence) *giftSequence = s.integer(column);
    return row;
}

// Reads only the wanted columns. Keys that are unknown or have no column are dropped without an
// error, so the caller must expect them to be absent from the row.
std::optional<PlayerRow> Store::fieldsOf(std::int64_t uid, const std::vector<std::string_view>& keys) {
    // Selecting uid first keeps the statement valid when no key is usable. It takes column 0,
    // which is why value i is read from column i + 1.
    std::string sql = "SELECT uid";
    std::vector<std::string_view> read;
    for (auto key : keys) {
        const Field* f = findField(key);
        if (!f || f->column.empty()) continue;
        sql += ", ";
        sql += f->column;  // a constant of the field table
        read.push_back(f->key);
    }
    sql += " FROM players WHERE uid = ?1";
    Statement s(db_, sql);
    s.bind(1, uid);
    if (!s.step()) return std::nullopt;
    PlayerRow row;
    for (std::size_t i = 0; i < read.size(); ++i)
        row.emplace(std::string(read[i]), s.text(static_cast<int>(i) + 1));
    return row;
}

// An unknown uid changes nothing and raises no error; a field without a column throws.
void Store::write(std::int64_t uid, const Field& field, std::string_view value) {
    if (field.column.empty()) throw DatabaseError("field " + std::string(field.key) + " has no column");
    db_.requireWrite();
    // The column name is a constant of the field table, never text from a request.
    Statement s(db_, "UPDATE players SET " + std::string(field.column) + " = ?1 WHERE uid = ?2");
    s.bind(1, value).bind(2, uid).run();
}

// The time breaks ties in the top 100: of two equal scores the earlier one ranks higher.
void Store::setScoreTime(std::int64_t uid, std::int64_t ms) {
    db_.requireWrite();
    Statement s(db_, "UPDATE players SET score_at = ?1 WHERE uid = ?2");
    s.bind(1, ms).bind(2, uid).run();
}

std::int64_t Store::create(std::string_view name, std::string_view deviceId, std::string_view code,
                           std::string_view startCoin, std::int64_t nowMs, std::string_view peer) {
    db_.requireWrite();
    Statement s(
        db_,
        "INSERT INTO players (uid, uuid, uniqid, coin, signup_code, created_at, name_key, created_peer) "
        "VALUES ((SELECT COALESCE(MAX(uid), 1000) + 1 FROM players), ?1, ?2, ?3, ?4, ?5, ?6, ?7) "
        "RETURNING uid");
    s.bind(1, name)
        .bind(2, deviceId)
        .bind(3, startCoin)
        .bind(4, code)
        .bind(5, nowMs)
        .bind(6, nameSkeleton(name))
        .bind(7, peer);
    if (!s.step()) throw DatabaseError("account was not created");
    std::int64_t uid = s.integer(0);
    s.run();
    return uid;
}

// An account created exactly at sinceMs is not counted.
std::int64_t Store::accountsOfDeviceSince(std::string_view deviceId, std::int64_t sinceMs) {
    Statement s(db_, "SELECT COUNT(*) FROM players WHERE uniqid = ?1 AND created_at > ?2");
    s.bind(1, deviceId).bind(2, sinceMs);
    return s.step() ? s.integer(0) : 0;
}

std::int64_t Store::accountsOfPeerSince(std::string_view peer, std::int64_t sinceMs) {
    Statement s(db_, "SELECT COUNT(*) FROM players WHERE created_peer = ?1 AND created_at > ?2");
    s.bind(1, peer).bind(2, sinceMs);
    return s.step() ? s.integer(0) : 0;
}

bool Store::appendGift(std::int64_t uid, std::string_view message, const InboxShare* stranger) {
    db_.requireWrite();
    if (stranger) {
        // The strangers' messages still held: those numbered after the ones the inbox no longer holds.
        Statement held(
            db_,
            "SELECT COUNT(*), COALESCE(SUM(bytes), 0) FROM stranger_messages WHERE receiver = ?1 AND "
            "seq > (SELECT gift_seq - (length(gift) - length(replace(gift, '-', ''))) FROM players "
            "WHERE uid = ?1)");
        held.bind(1, uid);
        if (held.step() &&
            (held.integer(0) >= stranger->messages ||
             held.integer(1) + static_cast<std::int64_t>(message.size()) + 1 > stranger->bytes))
            return false;
    }
    Statement s(db_,
                "UPDATE players SET gift = gift || '-' || ?1, gift_seq = gift_seq + 1 "
                "WHERE uid = ?2 AND length(gift) + length(?1) + 1 <= ?3");
    s.bind(1, message).bind(2, uid).bind(3, static_cast<std::int64_t>(kMaxGiftBytes)).run();
    if (db_.changes() != 1) return false;
    if (stranger) {
        Statement mark(db_,
                       "INSERT OR REPLACE INTO stranger_messages (receiver, seq, bytes) "
                       "VALUES (?1, (SELECT gift_seq FROM players WHERE uid = ?1), ?2)");
        mark.bind(1, uid).bind(2, static_cast<std::int64_t>(message.size()) + 1).run();
    }
    return true;
}

// Zero both for an unknown player and for one whose sequence has never moved.
std::int64_t Store::giftSequence(std::int64_t uid) {
    Statement s(db_, "SELECT gift_seq FROM players WHERE uid = ?1");
    s.bind(1, uid);
    return s.step() ? s.integer(0) : 0;
}

void Store::removeGiftsUpTo(std::int64_t uid, std::int64_t seen) {
    std::string gift;
    std::int64_t sequence = 0;
    {
        Statement s(db_, "SELECT gift, gift_seq FROM players WHERE uid = ?1");
        s.bind(1, uid);
        if (!s.step()) return;
        gift = s.text(0);
        sequence = s.integer(1);
    }
    // The inbox holds the newest `held` messages, numbered sequence - held + 1 to sequence; those up to
    // `seen` go. A read older than an emptying by another session finds none of its messages left.
    auto parts = split(gift, '-');
    auto held = static_cast<std::int64_t>(parts.size()) - 1;
    std::int64_t remove = std::clamp<std::int64_t>(held - (sequence - seen), 0, held);
    if (remove == 0) return;
    Statement gone(db_, "DELETE FROM stranger_messages WHERE receiver = ?1 AND seq <= ?2");
    gone.bind(1, uid).bind(2, seen).run();
    std::string kept = "0";
    for (std::size_t i = static_cast<std::size_t>(remove) + 1; i < parts.size(); ++i) {
        kept += '-';
        kept += parts[i];
    }
    write(uid, *findField("gift"), kept);
}

// instr compares literally, so no character in a name acts as a wildcard. The closing ":" keeps
// "ann" from matching a message of "anna". An unknown uid gives false.
bool Store::inboxHolds(std::int64_t uid, std::string_view type, std::string_view senderName) {
    // Names hold no "-" or ":", so the pattern matches one whole message head.
    Statement s(db_, "SELECT instr(gift, ?1) > 0 FROM players WHERE uid = ?2");
    s.bind(1, "-" + std::string(type) + ":" + std::string(senderName) + ":").bind(2, uid);
    return s.step() && s.integer(0) != 0;
}

std::vector<std::pair<std::string, std::string>> Store::top100() {
    Statement s(db_, kTopSql);
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(100);
    while (s.step())
        out.emplace_back(s.text(0), s.text(1));
    return out;
}

// A score of '0' falls outside the top 100 condition, so the ranking is empty afterwards.
void Store::resetScores() {
    db_.requireWrite();
    db_.exec("UPDATE players SET highscore = '0', pet_type = '0', score_at = 0");
}

std::optional<std::int64_t> Store::lastLifeGift(std::int64_t sender, std::int64_t receiver) {
    Statement s(db_, "SELECT sent_at FROM life_gifts WHERE sender = ?1 AND receiver = ?2");
    s.bind(1, sender).bind(2, receiver);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

// Replaces the row of this pair, so only the latest gift is kept. The two directions between a
// pair of players are separate rows.
void Store::recordLifeGift(std::int64_t sender, std::int64_t receiver, std::int64_t ms) {
    db_.requireWrite();
    Statement s(db_, "INSERT OR REPLACE INTO life_gifts (sender, receiver, sent_at) VALUES (?1, ?2, ?3)");
    s.bind(1, sender).bind(2, receiver).bind(3, ms).run();
}

std::optional<std::int64_t> Store::firstRecommenderOf(std::int64_t sender) {
    Statement s(db_, "SELECT receiver FROM first_recommenders WHERE sender = ?1");
    s.bind(1, sender);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

// A plain insert, unlike recordLifeGift: the sender is the primary key, so a second recommender
// for the same sender fails and the first stays.
void Store::recordFirstRecommender(std::int64_t sender, std::int64_t receiver, std::int64_t ms) {
    db_.requireWrite();
    Statement s(db_, "INSERT INTO first_recommenders (sender, receiver, sent_at) VALUES (?1, ?2, ?3)");
    s.bind(1, sender).bind(2, receiver).bind(3, ms).run();
}

std::int64_t Store::distinctInvitees(std::int64_t uid, std::string_view name) {
    // Players who sent this one their "NF", and those of older data who only hold the name, oldest
    // first. One counts only when neither its network nor its device counted before; accounts older
    // than the network column, or unbound, have none to share.
    Statement s(
        db_,
        "SELECT uid, created_peer, uniqid FROM players WHERE uid IN "
        "(SELECT uid FROM players WHERE rq_name = ?2 AND rq_name <> '0' AND uid <> ?1 "
        "UNION SELECT sender FROM first_recommenders WHERE receiver = ?1 AND sender <> ?1) ORDER BY uid");
    s.bind(1, uid).bind(2, name);
    std::set<std::string> networks, devices;
    std::int64_t counted = 0;
    while (s.step()) {
        std::string own = "uid " + std::to_string(s.integer(0));
        std::string network = s.text(1).empty() ? own : s.text(1);
        std::string device = s.text(2) == "0" ? own : s.text(2);
        if (networks.contains(network) || devices.contains(device)) continue;
        networks.insert(network);
        devices.insert(device);
        ++counted;
    }
    return counted;
}

// Adding a code that exists replaces its row and clears used_by, so a used coupon becomes free
// again.
void Store::addCoupon(std::string_view code, bool failsToRecord) {
    db_.requireWrite();
    Statement s(db_, "INSERT OR REPLACE INTO coupons (code, fails_to_record) VALUES (?1, ?2)");
    s.bind(1, code).bind(2, std::int64_t{failsToRecord ? 1 : 0}).run();
}

CouponState Store::coupon(std::string_view code) {
    Statement s(db_, "SELECT used_by, fails_to_record FROM coupons WHERE code = ?1");
    s.bind(1, code);
    if (!s.step()) return CouponState::Unknown;
    // Use is tested first, so a used coupon reports Used even if it is also marked as failing to
    // record.
    if (!s.isNull(0)) return CouponState::Used;
    return s.integer(1) ? CouponState::FailsToRecord : CouponState::Free;
}

std::optional<std::int64_t> Store::couponUser(std::string_view code) {
    Statement s(db_, "SELECT used_by FROM coupons WHERE code = ?1");
    s.bind(1, code);
    if (!s.step()) return std::nullopt;
    return s.optionalInteger(0);
}

// The test for a free coupon is part of the update, so of two uses only one can change the row;
// the other throws. An unknown code throws as well.
void Store::useCoupon(std::string_view code, std::int64_t uid, std::int64_t ms) {
    db_.requireWrite();
    Statement s(db_, "UPDATE coupons SET used_by = ?1, used_at = ?2 WHERE code = ?3 AND used_by IS NULL");
    s.bind(1, uid).bind(2, ms).bind(3, code).run();
    if (db_.changes() != 1) throw DatabaseError("coupon use was not recorded");
}

void Store::openSession(const Session& session, std::int64_t nowMs) {
    db_.requireWrite();
    Statement expired(db_, "DELETE FROM sessions WHERE last_seen < ?1");
    expired.bind(1, nowMs - Sessions::kIdleMs).run();
    Statement insert(
        db_,
        "INSERT INTO sessions (token_hash, uid, device, last_seen, gift_seen) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, session.tokenHash).bind(2, session.uid).bind(3, session.deviceId).bind(4, nowMs);
    insert.bind(5, session.giftSeen).run();
    // Beyond the cap the player's oldest go; nobody else's.
    Statement cap(db_,
                  "DELETE FROM sessions WHERE uid = ?1 AND id NOT IN "
                  "(SELECT id FROM sessions WHERE uid = ?1 ORDER BY id DESC LIMIT ?2)");
    cap.bind(1, session.uid).bind(2, static_cast<std::int64_t>(Sessions::kPerPlayer)).run();
}

std::optional<Session> Store::session(std::string_view tokenHash, std::int64_t nowMs) {
    Statement s(db_, "SELECT uid, device, last_seen, gift_seen FROM sessions WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.step()) return std::nullopt;
    Session out{std::string(tokenHash), s.integer(0), s.text(1), s.integer(2), s.optionalInteger(3)};
    if (nowMs - out.lastSeenMs > Sessions::kIdleMs) return std::nullopt;
    return out;
}

void Store::touchSession(std::string_view tokenHash, std::int64_t nowMs) {
    db_.requireWrite();
    Statement s(db_, "UPDATE sessions SET last_seen = max(last_seen, ?2) WHERE token_hash = ?1");
    s.bind(1, tokenHash).bind(2, nowMs).run();
}

void Store::setGiftSeen(std::string_view tokenHash, std::int64_t seen) {
    db_.requireWrite();
    Statement s(db_, "UPDATE sessions SET gift_seen = ?2 WHERE token_hash = ?1");
    s.bind(1, tokenHash).bind(2, seen).run();
}

void Store::endSessionsOfOtherDevices(std::int64_t uid, std::string_view deviceId) {
    db_.requireWrite();
    Statement s(db_, "DELETE FROM sessions WHERE uid = ?1 AND device <> ?2");
    s.bind(1, uid).bind(2, deviceId).run();
}

Settlement Store::settlement(std::int64_t uid) {
    Statement s(db_,
                "SELECT opened_at, score_taken, xp_taken, clears_taken, spare_xp_at FROM settlements "
                "WHERE uid = ?1");
    s.bind(1, uid);
    Settlement out;
    if (!s.step()) return out;
    out.openedAt = s.optionalInteger(0);
    out.scoreTaken = s.integer(1) != 0;
    out.xpTaken = s.integer(2) != 0;
    out.clearsTaken = s.integer(3) != 0;
    out.spareXpAt = s.optionalInteger(4);
    return out;
}

void Store::saveSettlement(std::int64_t uid, const Settlement& settlement) {
    db_.requireWrite();
    Statement s(db_,
                "INSERT OR REPLACE INTO settlements (uid, opened_at, score_taken, xp_taken, clears_taken, "
                "spare_xp_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, uid)
        .bind(2, settlement.openedAt)
        .bind(3, std::int64_t{settlement.scoreTaken})
        .bind(4, std::int64_t{settlement.xpTaken})
        .bind(5, std::int64_t{settlement.clearsTaken})
        .bind(6, settlement.spareXpAt)
        .run();
}

bool Store::chargeRise(std::int64_t uid, std::string_view currency, std::int64_t amount, std::int64_t nowMs,
                       const RiseWindow& brief, const RiseWindow& hour) {
    db_.requireWrite();
    std::int64_t shortFrom = nowMs, shortSum = 0, longFrom = nowMs, longSum = 0;
    {
        Statement s(
            db_,
            "SELECT short_from, short_sum, long_from, long_sum FROM rises WHERE uid = ?1 AND currency = ?2");
        s.bind(1, uid).bind(2, currency);
        if (s.step()) {
            shortFrom = s.integer(0), shortSum = s.integer(1), longFrom = s.integer(2),
            longSum = s.integer(3);
        }
    }
    // Each window starts with the first rise after the last one ended.
    if (nowMs - shortFrom >= brief.ms || nowMs < shortFrom) shortFrom = nowMs, shortSum = 0;
    if (nowMs - longFrom >= hour.ms || nowMs < longFrom) longFrom = nowMs, longSum = 0;
    if (shortSum + amount > brief.most || longSum + amount > hour.most) return false;
    Statement save(db_,
                   "INSERT OR REPLACE INTO rises (uid, currency, short_from, short_sum, long_from, long_sum) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    save.bind(1, uid).bind(2, currency).bind(3, shortFrom).bind(4, shortSum + amount).bind(5, longFrom);
    save.bind(6, longSum + amount).run();
    return true;
}

Guesses Store::guesses(std::string_view who) {
    Statement s(db_,
                "SELECT window_from, misses, strikes, blocked_until, last_miss FROM guesses WHERE who = ?1");
    s.bind(1, who);
    Guesses out;
    if (s.step()) out = {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4)};
    return out;
}

void Store::saveGuesses(std::string_view who, const Guesses& g) {
    db_.requireWrite();
    Statement s(
        db_,
        "INSERT OR REPLACE INTO guesses (who, window_from, misses, strikes, blocked_until, last_miss) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, who).bind(2, g.windowFrom).bind(3, g.misses).bind(4, g.strikes).bind(5, g.blockedUntil);
    s.bind(6, g.lastMiss).run();
}

void Store::reset() {
    Transaction t(db_);
    db_.exec(
        "DELETE FROM players; DELETE FROM coupons; DELETE FROM life_gifts; DELETE FROM first_recommenders; "
        "DELETE FROM settings; DELETE FROM sessions; DELETE FROM settlements; DELETE FROM rises; "
        "DELETE FROM guesses; DELETE FROM stranger_messages;");
    defaultSettings(true);
    t.commit();
}

namespace {

// Called by SQLite after each commit with the pages now in the log.
int onCommit(void* pool, sqlite3*, const char*, int pages) {
    // The pointer is the address of the pool's wake_ function, not of the pool. This runs on the
    // committing thread, so it only signals and leaves the copying to the checkpointer.
    if (pages >= StorePool::kCheckpointPages) static_cast<std::function<void()>*>(pool)->operator()();
    return SQLITE_OK;
}

}  // namespace

StorePool::StorePool(std::string path, Durability durability)
    : path_(std::move(path)), durability_(durability) {
    // SQLite's memory statistics take one global mutex around every allocation of every connection.
    static std::once_flag configured;
    // SQLite accepts this option only before it is initialised, so it must come ahead of the first
    // Store. It applies to the whole process, hence once for all pools.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // Built with the full constructor, so the schema and settings exist before open makes any
    // Store with Existing.
    idle_.push_back(std::make_unique<Store>(path_, durability_));
    wake_ = [this] {
        std::lock_guard lock(checkpointMutex_);
        logFull_ = true;
        checkpointWanted_.notify_one();
    };
    // A connection has one such hook, and setting it replaces SQLite's automatic checkpoints.
    // SQLite keeps the raw address of wake_, which must therefore outlive the connection's
    // commits.
    sqlite3_wal_hook(idle_.back()->db().handle(), onCommit, &wake_);
    // Started last, once the state that its loop uses is ready.
    checkpointer_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "gs-checkpoints");
        checkpoints();
    });
}

// The flag is set under the mutex so that the waiting thread cannot miss it between its test and
// its sleep. Leases hold a pointer to the pool, so they must all have ended before this.
StorePool::~StorePool() {
    {
        std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWanted_.notify_one();
    checkpointer_.join();
}

std::unique_ptr<Store> StorePool::open() {
    auto store = std::make_unique<Store>(path_, durability_, Store::Existing{});
    sqlite3_wal_hook(store->db().handle(), onCommit, &wake_);
    return store;
}

// Uses a connection of its own, opened in the first round and kept, so it takes none from the
// callers.
void StorePool::checkpoints() {
    std::optional<Database> db;
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        // The timeout starts a round even without a signal, so a log below kCheckpointPages is
        // copied too.
        checkpointWanted_.wait_for(lock, std::chrono::seconds(1), [this] { return logFull_ || stopping_; });
        if (stopping_) break;
        // Cleared before the copying starts: a commit that fills the log meanwhile sets it again
        // and brings another round at once.
        logFull_ = false;
        // Released during the disk work, because wake_ takes this mutex on the committing thread.
        lock.unlock();
        try {
            if (!db) db.emplace(path_, durability_);
            // Passive: copies what no reader still needs, and never waits for or blocks a call.
            sqlite3_wal_checkpoint_v2(db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } catch (const DatabaseError&) {
            // The next round tries again; until then the log only grows.
        }
        lock.lock();
    }
}

StorePool::Lease::Lease(StorePool& pool, std::unique_ptr<Store> store, std::unique_lock<std::mutex> writer)
    : pool_(&pool), store_(std::move(store)), writer_(std::move(writer)) {}

// A lease that was moved from has no store and returns nothing. The members are destroyed after
// this body, so a write lease puts its store back before it lets the next writer in.
StorePool::Lease::~Lease() {
    if (!store_) return;
    std::lock_guard lock(pool_->mutex_);
    pool_->idle_.push_back(std::move(store_));
}

StorePool::Lease StorePool::lease(TransactionKind kind) {
    std::unique_lock<std::mutex> writer;
    // Taken before mutex_, never while holding it: a writer waiting here with mutex_ held would
    // keep the current one from returning its store, and neither could go on. Read leases skip
    // this lock. A thread that holds a write lease must not ask for another.
    if (kind == TransactionKind::Write) writer = std::unique_lock(writer_);
    std::unique_ptr<Store> store;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            store = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    // Opened outside mutex_, so a slow open holds up no other lease. The new store joins idle_
    // when its lease ends, so the pool grows to the largest number of leases held at once.
    if (!store) store = open();
    return Lease(*this, std::move(store), std::move(writer));
}

}  // namespace gameserver
