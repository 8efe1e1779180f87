#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

// The grammar a stored value must follow when a client writes it.
enum class Format {
    None,          // a group key: no value of its own
    Name,          // a login name
    Uid,           // the server's id of a player, decimal
    Count,         // a whole number, never below zero
    PetIndex,      // "0" to "6"
    PetLevels,     // seven characters "0" to "5"
    DeviceId,      // the device a player is bound to; "0" = none
    Day,           // "0" or day ":" streak
    DayCount,      // "0", "" or day ":" bosses ":" claimed
    UpgradeLevel,  // 0 to kUpgradeLevelMax
    Life,          // lives ":" item ":" time
    Gift,          // the receiver's inbox; a client only ever writes "0"
    CashLog,       // "0" then ":" source "-" detail per credit
    BuyLog,        // "0" then ":" entry per purchase
    FriendList,    // uid or uid ":" cooldown, joined with "-"
    UidSet,        // uids joined with ","
    RqEvent,       // "0" to "2"
    RqName,        // "0" or a login name
    Text,          // server-side text
};

// The highest level of the block-power and bonus-time upgrades.
constexpr int kUpgradeLevelMax = 19;

struct Field {
    std::string_view key;
    std::string_view column;  // column of the players table; empty when the value does not live there
    std::string_view readCommand;
    std::string_view writeCommand;
    Format format;
};

// The stored fields in the order of the login reply.
std::span<const Field> fields();
const Field* findField(std::string_view key);

// A read command and the keys of the group it returns.
struct ReadCommand {
    std::string_view name;
    std::vector<std::string_view> keys;
};
const ReadCommand* findReadCommand(std::string_view name);

// A write command and the fields its values go to, in order.
struct WriteCommand {
    std::string_view name;
    std::vector<const Field*> fields;
};
const WriteCommand* findWriteCommand(std::string_view name);

// Fields that only ever rise.
bool isMonotonic(std::string_view key);

// Why the value does not follow the grammar, or nullopt when it does.
std::optional<std::string> checkFormat(Format format, std::string_view value);

// The shape of a stored login name: at least 3 and at most 24 UTF-16 units of valid UTF-8, without spaces,
// ASCII punctuation or control characters (so none of the separators "-", ":" and "," of the stored
// formats). A new account's name must also pass newNameProblem (Names.h).
bool isValidName(std::string_view name);
constexpr std::size_t kNameMinUnits = 3;
constexpr std::size_t kNameMaxUnits = 24;
std::size_t utf16Length(std::string_view utf8);  // SIZE_MAX when the text is not valid UTF-8

// A whole decimal number of at most 15 digits (so it fits every numeric reader without rounding).
bool isWholeNumber(std::string_view text);
long long toNumber(std::string_view wholeNumber);

std::vector<std::string_view> split(std::string_view text, char separator);

// Distinct friend uids of a friendlist value.
std::vector<std::string> friendUids(std::string_view friendlist);

}  // namespace gameserver
