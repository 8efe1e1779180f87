/*
 * Declares the field keys as shared string constants, and a read-only map from key to table and
 * commands. Callers pass a constant to a getter, which looks the row up through find() and hands
 * back a reference to one of its strings. Nothing changes the rows after construction, so those
 * references can be kept while the object lives.
 */
#pragma once

#include <map>
#include <string>

// The vocabulary of stored player-data fields: for each key the cache table that holds it, the read
// command of its group and its write command. A key without a row gives the empty text for all three.
class FieldData {
public:
    // These texts are the map keys and are compared exactly, including case: "friendlist" and
    // "friendListAll" are different fields. Two constants with the same text would collide, and
    // the map would keep the first row listed for them.
    inline static const std::string FIELD_TABLE_lx_user = "table_lx_user";
    inline static const std::string FIELD_uuid = "uuid";
    inline static const std::string FIELD_uid = "uid";
    inline static const std::string FIELD_highscore = "highscore";
    inline static const std::string FIELD_petType = "petType";
    inline static const std::string FIELD_uniqid = "uniqid";
    inline static const std::string FIELD_coin = "coin";
    inline static const std::string FIELD_xp = "xp";
    inline static const std::string FIELD_cash = "cash";
    inline static const std::string FIELD_collection = "collection";
    inline static const std::string FIELD_pet = "pet";
    inline static const std::string FIELD_day = "day";
    inline static const std::string FIELD_daycount = "daycount";
    inline static const std::string FIELD_lvtime = "lvtime";
    inline static const std::string FIELD_lvflower = "lvflower";
    inline static const std::string FIELD_life = "life";
    inline static const std::string FIELD_gift = "gift";
    inline static const std::string FIELD_add_cash = "add_cash";
    inline static const std::string FIELD_buy_items = "buy_items";
    inline static const std::string FIELD_TABLE_FRIEND = "table_friend";
    inline static const std::string FIELD_FRIEND_LIST = "friendlist";
    inline static const std::string FIELD_FRIEND_NUM = "friendnum";
    inline static const std::string FIELD_RQ_FRIENDS = "rq_friends";
    inline static const std::string FIELD_RQ_EVENT = "rq_event";
    inline static const std::string FIELD_RQ_NAME = "rq_name";
    inline static const std::string FIELD_FRIEND_LIST_ALL = "friendListAll";
    inline static const std::string TOP_100 = "top100";
    inline static const std::string FIELD_VERSION = "version";
    inline static const std::string FIELD_EVENT = "event";
    inline static const std::string FIELD_EVENT2 = "event2";
    inline static const std::string FIELD_EVENT3 = "event3";

    // The constructor fills rows by position, so reordering these members would silently swap
    // table names and commands.
    struct Row {
        std::string table;
        std::string select;
        std::string update;
    };

    FieldData();

    // The three getters return references without copying; take a copy if the text must outlive
    // this object.
    const std::string& getTableName(const std::string& key) const { return find(key).table; }
    const std::string& getSelectField(const std::string& key) const { return find(key).select; }
    const std::string& getUpdateField(const std::string& key) const { return find(key).update; }
    // Iteration follows the sorted key text, not the order of the constructor's list: "add_cash"
    // comes first, then "buy_items".
    const std::map<std::string, Row>& rows() const { return rows_; }

private:
    const Row& find(const std::string& key) const;

    std::map<std::string, Row> rows_;
};
