#pragma once

#include <string>

// Why a server call failed: the server refused it (an AMF fault, with its code), or no usable answer came
// (no connection, no answer in time, an HTTP error, a reply that is not one), so whether the server
// carried it out is unknown.
struct CallFailure {
    enum class Kind { Refused, Transport };

    // The description of the fault that a call without a session, or with one that has expired, meets.
    inline static const std::string LOST_SESSION = "no session: log in first";

    Kind kind = Kind::Transport;
    std::string code;  // the fault's code, for a refusal
    std::string description;

    bool transport() const { return kind == Kind::Transport; }
    // Refused for its session alone: a new login may carry it. Not the faults about another player's
    // uid or a bound account, which share the code.
    bool lostSession() const {
        return kind == Kind::Refused && code == "AUTH" && description == LOST_SESSION;
    }
};
