#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The texts of the alert box by alert kind, the LINE invitation and the time-over lines. One flat
// table, filled on first use and never changed.
class AlertText {
public:
    inline static const std::string EXIST_FRIEND = "existFriend";
    inline static const std::string RECIEVED_FRIENDEVENT = "recievedFriendevent";
    inline static const std::string RECIEVED_DAYEVENT = "recievedDayEvent";
    inline static const std::string LINEMESSAGE = "lineMessage";
    inline static const std::string TIMEOVER1 = "timeover1";
    inline static const std::string TIMEOVER2 = "timeover2";

    static AlertText& getInstance();
    // Drops the table, so that a test starts afresh.
    static void _destroy();

    // The text under a kind; empty for a kind the table lacks or for a list.
    std::string getText(std::string_view kind) const;
    // One line of a list, drawn with the cosmetic random source; empty for anything but a list.
    std::string getTextData(std::string_view listName) const;
    // The lines of a list; empty for anything but a list.
    std::vector<std::string> getList(std::string_view listName) const;

private:
    AlertText();

    std::map<std::string, std::variant<std::string, std::vector<std::string>>, std::less<>> datas;
};
