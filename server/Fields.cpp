/*
 * Keeps one constant table that ties each stored key to its column, its commands and the grammar
 * of its value, and answers lookups and validation from it. The command lookups build their lists
 * from that table on first use, so a new row reaches them without further edits. checkFormat takes
 * a format and a raw value and returns the reason for a refusal, leaning on split, utf16Length and
 * the small predicates. The lists and the table never change once built, so the pointers handed
 * out stay valid while the program runs.
 */
#include "server/Fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace gameserver {

namespace {

// An empty string means that the row has no such column or command. Rows that share a read command
// form one group, and their order here is the order of its keys: getUUID gives uuid, highscore,
// petType.
constexpr std::array kFields{
    Field{"table_lx_user", "", "getUUID", "", Format::None},
    Field{"uuid", "uuid", "getUUID", "", Format::Name},
    Field{"uid", "uid", "getUID", "", Format::Uid},
    Field{"highscore", "highscore", "getUUID", "updateHighScore", Format::Count},
    Field{"petType", "pet_type", "getUUID", "updateHighScorePet", Format::PetIndex},
    Field{"uniqid", "uniqid", "getUNIQID", "updateUNIQID", Format::DeviceId},
    Field{"coin", "coin", "getCoin", "updateCoin", Format::Count},
    Field{"xp", "xp", "getXP", "updateXP", Format::Count},
    Field{"cash", "cash", "getCash", "updateCash", Format::Count},
    Field{"collection", "collection", "getCollection", "updateCollection", Format::Count},
    Field{"pet", "pet", "getPet", "updatePet", Format::PetLevels},
    Field{"day", "day", "getDayEvent", "updateDayEvent", Format::Day},
    Field{"daycount", "daycount", "getDayCountEvent", "updateDayCountEvent", Format::DayCount},
    Field{"lvtime", "lvtime", "getLvTime", "updateLvTime", Format::UpgradeLevel},
    Field{"lvflower", "lvflower", "getLvflower", "updateLvflower", Format::UpgradeLevel},
    Field{"life", "life", "getLife", "updateLife", Format::Life},
    Field{"gift", "gift", "getGift", "updateGift", Format::Gift},
    Field{"add_cash", "add_cash", "getAddCash", "updateAddCash", Format::CashLog},
    Field{"buy_items", "buy_items", "getBuyItems", "updateBuyItems", Format::BuyLog},
    Field{"table_friend", "", "getTableFriend", "", Format::None},
    Field{"friendlist", "friendlist", "getFriendList", "updateFriendList", Format::FriendList},
    Field{"friendnum", "friendnum", "getFriendList", "updateFriendNum", Format::Count},
    Field{"rq_friends", "rq_friends", "getRqFriendList", "updateRqFriendNum", Format::UidSet},
    Field{"rq_event", "rq_event", "getRqFriendList", "updateRqEvent", Format::RqEvent},
    Field{"rq_name", "rq_name", "getRqFriendList", "updateRqName", Format::RqName},
    Field{"friendListAll", "", "serachFriend", "", Format::None},
    Field{"top100", "", "top100", "", Format::None},
    Field{"version", "", "", "", Format::Text},
    Field{"event", "event", "", "", Format::Text},
    Field{"event2", "event2", "", "", Format::Text},
    Field{"event3", "event3", "", "", Format::Text},
};

// The byte limits are checked before a value is split, so an oversized one is refused without
// building its parts.
constexpr std::size_t kMaxLogBytes = 64 * 1024;
constexpr std::size_t kMaxListBytes = 32 * 1024;
// Counts the pieces after splitting, so empty and "0" items use up the limit too.
constexpr std::size_t kMaxListItems = 1000;

bool isAsciiPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
}

// Empty text fails and leading zeros pass, so "007" is accepted. The callers' limits of 18 digits
// or fewer keep the number within a signed 64-bit integer.
bool isDigits(std::string_view s, std::size_t maxLength) {
    return !s.empty() && s.size() <= maxLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Leaves out ":" and "-", which separate log entries and their halves, so a tag can't be mistaken
// for two.
bool isTag(std::string_view s) {
    return !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
               c == '.';
    });
}

// Refusing a leading zero gives each uid a single spelling, which matters because friendUids
// compares uids as text. The s[0] test relies on isDigits having refused empty text first.
bool isUid(std::string_view s) {
    return isDigits(s, 18) && s != "0" && s[0] != '0';
}

// "0:AT5:BL-hat" splits into the head "0" and two entries, each passed to the given check. split
// returns at least one part, so parts[0] exists even for an empty value, which passes. A trailing
// ":" leaves an empty entry, which both entry checks refuse.
std::optional<std::string> checkLog(std::string_view value, bool (*entry)(std::string_view)) {
    if (value.size() > kMaxLogBytes) return "log longer than " + std::to_string(kMaxLogBytes) + " bytes";
    auto parts = split(value, ':');
    if (parts[0] != "0" && !parts[0].empty()) return std::string("log must start with \"0\"");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!entry(parts[i])) return "bad log entry \"" + std::string(parts[i]) + "\"";
    }
    return std::nullopt;
}

// Cuts at the first dash; a second one lands in the right half, where isTag refuses it, so "a-b-c"
// fails.
bool cashEntry(std::string_view e) {
    auto dash = e.find('-');
    return dash != std::string_view::npos && isTag(e.substr(0, dash)) && isTag(e.substr(dash + 1));
}

bool buyEntry(std::string_view e) {
    if (e.starts_with("AT")) return isDigits(e.substr(2), 15);
    if (e.starts_with("BC-")) return isDigits(e.substr(3), 15);
    if (e.starts_with("BL-")) return isTag(e.substr(3));
    return false;
}

}  // namespace

std::span<const Field> fields() {
    return kFields;
}

// Returns nullptr for an unknown key. A key that is found may still have no column, as with
// "top100", so a caller that wants to store a value must check that as well.
const Field* findField(std::string_view key) {
    for (const auto& f : kFields) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

// Collects the rows by read command once; the static's initialisation is thread-safe. A command
// whose rows all have Format::None, such as getTableFriend, is still found but has an empty key
// list, which differs from the nullptr for an unknown name.
const ReadCommand* findReadCommand(std::string_view name) {
    static const std::vector<ReadCommand> commands = [] {
        std::vector<ReadCommand> out;
        for (const auto& f : kFields) {
            if (f.readCommand.empty()) continue;
            auto it = std::find_if(out.begin(), out.end(),
                                   [&](const ReadCommand& c) { return c.name == f.readCommand; });
            // insert may move the vector's storage, so the iterator is taken afresh from its
            // result before keys are added.
            if (it == out.end()) it = out.insert(out.end(), ReadCommand{f.readCommand, {}});
            // Group keys and keys without a stored value ("friendListAll") come back as nothing.
            if (f.format != Format::None || f.key == "top100") it->keys.push_back(f.key);
        }
        return out;
    }();
    for (const auto& c : commands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Each row with a write command makes its own entry. Unlike read commands they are not merged, so
// two rows with the same write command would leave the second unreachable.
const WriteCommand* findWriteCommand(std::string_view name) {
    static const std::vector<WriteCommand> commands = [] {
        std::vector<WriteCommand> out;
        for (const auto& f : kFields) {
            if (!f.writeCommand.empty()) out.push_back({f.writeCommand, {&f}});
        }
        // The best score is written with the pet of that game, in one command.
        for (auto& c : out) {
            // Gives updateHighScore the fields highscore, petType in that order, while
            // updateHighScorePet keeps its own entry for the pet alone. The petType row must stay
            // in the table, or a null pointer would be stored here.
            if (c.name == "updateHighScore") c.fields.push_back(findField("petType"));
        }
        return out;
    }();
    for (const auto& c : commands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Only classifies the key; checkFormat does not consult it, so comparing the old value with the
// new is left to the caller.
bool isMonotonic(std::string_view key) {
    return key == "highscore" || key == "collection" || key == "xp";
}

// n separators give n + 1 parts, empty ones included: "a::b" gives three and "" gives one. The
// parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::size_t utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte or a lead
        // of 0xF8 and above gives 0, and the next line refuses that along with a sequence cut off
        // by the end of the text.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return SIZE_MAX;
        // The mask drops the length bits. For C3 A9, n is 2, C3 & 0x1F is 3, and the loop makes (3
        // << 6) | 0x29 = 0xE9.
        std::uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return SIZE_MAX;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF, for example, decodes to 0x2F, which is below the two-byte minimum of 0x80.
        if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return SIZE_MAX;
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

// Testing single bytes is enough for the ASCII rules, because every byte of a multi-byte UTF-8
// character is 0x80 or above. The cast to unsigned keeps such bytes from looking negative and
// failing the 0x20 test. Length counts UTF-16 units, so "äöü" is 3 although it takes six bytes.
bool isValidName(std::string_view name) {
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || isAsciiPunctuation(c)) return false;
    }
    std::size_t units = utf16Length(name);
    return units != SIZE_MAX && units >= kNameMinUnits && units <= kNameMaxUnits;
}

bool isWholeNumber(std::string_view text) {
    return isDigits(text, 15);
}

// Expects text that has already passed a digit check: parsing stops at the first other character,
// and empty or overflowing text gives 0.
long long toNumber(std::string_view s) {
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// "5:100-7-5-0" gives 5 and 7: cooldowns are cut off, "0" and empty items skipped, and repeats
// dropped in order of first appearance.
std::vector<std::string> friendUids(std::string_view friendlist) {
    std::vector<std::string> uids;
    for (auto item : split(friendlist, '-')) {
        auto uid = item.substr(0, item.find(':'));
        if (uid.empty() || uid == "0") continue;
        if (std::find(uids.begin(), uids.end(), uid) == uids.end()) uids.emplace_back(uid);
    }
    return uids;
}

// nullopt means accepted. Each case returns by itself, so the last line is reached only by a value
// outside the enum.
std::optional<std::string> checkFormat(Format format, std::string_view v) {
    auto bad = [&](std::string_view what) { return std::optional<std::string>(std::string(what)); };
    switch (format) {
        case Format::None:
            return bad("field holds no value");
        case Format::Name:
            if (!isValidName(v)) return bad("not a login name");
            return std::nullopt;
        case Format::Uid:
            if (!isUid(v)) return bad("not a uid");
            return std::nullopt;
        case Format::Count:
            if (!isWholeNumber(v)) return bad("not a whole number of at most 15 digits");
            return std::nullopt;
        case Format::PetIndex:
            if (v.size() != 1 || v[0] < '0' || v[0] > '6') return bad("pet index must be 0 to 6");
            return std::nullopt;
        case Format::PetLevels:
            if (v.size() != 7 ||
                !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '5'; }))
                return bad("pets must be seven levels 0 to 5");
            return std::nullopt;
        case Format::DeviceId:
            // Without the cast, bytes of 0x80 and above would be negative where char is signed and
            // be refused as control characters.
            if (v.empty() || v.size() > 256 ||
                std::any_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
                return bad("not a device id");
            return std::nullopt;
        case Format::Day: {
            if (v == "0") return std::nullopt;
            auto p = split(v, ':');
            if (p.size() != 2 || !isWholeNumber(p[0]) || !isWholeNumber(p[1]))
                return bad("day must be day:streak");
            return std::nullopt;
        }
        case Format::DayCount: {
            if (v.empty() || v == "0") return std::nullopt;
            auto p = split(v, ':');
            if (p.size() != 3 || !isWholeNumber(p[0]) || !isWholeNumber(p[1]) || (p[2] != "0" && p[2] != "1"))
                return bad("daycount must be day:bosses:claimed");
            return std::nullopt;
        }
        case Format::UpgradeLevel:
            // The digit check comes first, so toNumber sees at most two digits: "07" passes as 7
            // and "20" is refused.
            if (!isDigits(v, 2) || toNumber(v) > kUpgradeLevelMax)
                return bad("upgrade level must be 0 to " + std::to_string(kUpgradeLevelMax));
            return std::nullopt;
        case Format::Life: {
            auto p = split(v, ':');
            if (p.size() != 3 || !isWholeNumber(p[0]) || !isWholeNumber(p[2]) ||
                (p[1] != "0" && p[1] != "free12" && p[1] != "free24"))
                return bad("life must be lives:item:time");
            return std::nullopt;
        }
        case Format::Gift:
            if (v != "0") return bad("the inbox can only be emptied with \"0\"");
            return std::nullopt;
        case Format::CashLog:
            return checkLog(v, cashEntry);
        case Format::BuyLog:
            return checkLog(v, buyEntry);
        case Format::FriendList: {
            if (v.size() > kMaxListBytes) return bad("friend list too long");
            auto items = split(v, '-');
            if (items.size() > kMaxListItems) return bad("too many friends");
            for (auto item : items) {
                // Skips what friendUids skips, so "", "0" and a trailing "-" are valid. Repeated
                // uids pass as well.
                if (item.empty() || item == "0") continue;
                auto colon = item.find(':');
                auto uid = item.substr(0, colon);
                // "12:300" and "12" pass, but "12:" fails because the cooldown after a colon can't
                // be empty.
                if (!isUid(uid) ||
                    (colon != std::string_view::npos && !isWholeNumber(item.substr(colon + 1))))
                    return "bad friend \"" + std::string(item) + "\"";
            }
            return std::nullopt;
        }
        case Format::UidSet: {
            // Needs its own exit, since split would give one empty item and isUid refuses that.
            // For the same reason "1,,2" fails, unlike an empty item in a friend list.
            if (v.empty()) return std::nullopt;
            if (v.size() > kMaxListBytes) return bad("list too long");
            auto items = split(v, ',');
            if (items.size() > kMaxListItems) return bad("too many uids");
            for (auto item : items) {
                if (item != "0" && !isUid(item)) return "bad uid \"" + std::string(item) + "\"";
            }
            return std::nullopt;
        }
        case Format::RqEvent:
            if (v != "0" && v != "1" && v != "2") return bad("must be 0 to 2");
            return std::nullopt;
        case Format::RqName:
            // "0" is let through separately because it is shorter than the smallest login name.
            if (v != "0" && !isValidName(v)) return bad("must be \"0\" or a login name");
            return std::nullopt;
        case Format::Text:
            if (v.size() > 256) return bad("text too long");
            return std::nullopt;
    }
    return bad("unknown format");
}

}  // namespace gameserver
