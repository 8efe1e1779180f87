#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/AmfValue.h"
#include "server/Sessions.h"
#include "server/Store.h"

namespace gameserver {

struct Fault {
    std::string code;
    std::string description;
};

// What one remote call sees: its checked arguments, its session and the store inside the call's transaction.
struct Call {
    Store& store;
    Sessions& sessions;
    Settings settings;
    std::int64_t nowMs = 0;
    std::vector<std::string> args;    // the text arguments, in order
    std::vector<std::string> values;  // the list argument, when the method has one
    std::optional<Session> session;
    std::string token;     // of the session, when there is one
    std::string newToken;  // set by a method that opens a session
    std::int64_t uid = 0;  // the player the call acted for, for the log
};

struct Reply {
    engine::amf::Value result;
    std::optional<Fault> fault;
};

Reply fault(std::string code, std::string description);

enum class ArgKind { Text, TextList };

struct ArgSpec {
    std::string_view name;
    ArgKind kind = ArgKind::Text;
    std::size_t maxBytes = 64;  // of the text, or of each item of a list
    bool allowEmpty = false;
    std::size_t maxItems = 0;  // of a list
};

using Handler = Reply (*)(Call&);

// One remote method of the gateway. The table drives the dispatcher: arguments are checked against it
// before any storage is touched.
struct Method {
    std::string_view name;
    std::vector<ArgSpec> args;
    bool needsSession;
    Handler handler;
};

std::span<const Method> methods();
const Method* findMethod(std::string_view name);

// Checks and converts the arguments; a fault names the first failing argument.
std::optional<Fault> checkArguments(const Method& method, const engine::amf::Value& body, Call& call);

// The ten methods.
Reply getUserAllData2(Call& call);
Reply createUserID3(Call& call);
Reply selectQuery(Call& call);
Reply updateQuery(Call& call);
Reply searchFriendDataList(Call& call);
Reply searchFriendNameList(Call& call);
Reply sendGift(Call& call);
Reply sendGiftFriend(Call& call);
Reply getCouponData(Call& call);
Reply getTop100(Call& call);

}  // namespace gameserver
