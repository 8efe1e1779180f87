#pragma once

#include <optional>
#include <string>

// One received message of the `gift` field, as the device-side message box keeps it.
struct GiftData {
    int index = 0;                      // position among the field's parts that remain after dropping
    std::string type;                   // "LF", "FR", "NF" ("RF" on the device); "0" for the marker
    std::optional<std::string> sender;  // login name; absent in the marker's record
    bool recieved = false;
    std::string senderUID;  // the third part: the sender's uid, or recommended names for "LF"

    bool operator==(const GiftData&) const = default;
};
