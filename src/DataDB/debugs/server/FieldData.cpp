/*
 * Fills the lookup table that turns a field key into a table name, a read command and a write
 * command, and answers lookups in it. The constructor builds the rows once, and the getters in the
 * header go through find() and return one part of the row found. Several keys may share a table or
 * a read command: "coin" and "xp" are both in "coin_xp", and "friendlist" and "friendnum" are both
 * read with "getFriendList".
 */
#include "DataDB/debugs/server/FieldData.h"

FieldData::FieldData()
    : rows_{
          {FIELD_TABLE_lx_user, {"lx_user", "getUUID", ""}},
          {FIELD_uuid, {"lx_user", "getUUID", ""}},
          {FIELD_uid, {"lx_user", "getUID", ""}},
          {FIELD_highscore, {"lx_user", "getUUID", "updateHighScore"}},
          {FIELD_petType, {"lx_user", "getUUID", "updateHighScorePet"}},
          {FIELD_uniqid, {"lx_user", "getUNIQID", "updateUNIQID"}},
          {FIELD_coin, {"coin_xp", "getCoin", "updateCoin"}},
          {FIELD_xp, {"coin_xp", "getXP", "updateXP"}},
          {FIELD_cash, {"cash", "getCash", "updateCash"}},
          {FIELD_collection, {"item", "getCollection", "updateCollection"}},
          {FIELD_pet, {"item", "getPet", "updatePet"}},
          {FIELD_day, {"item", "getDayEvent", "updateDayEvent"}},
          {FIELD_daycount, {"item", "getDayCountEvent", "updateDayCountEvent"}},
          {FIELD_lvtime, {"item", "getLvTime", "updateLvTime"}},
          {FIELD_lvflower, {"item", "getLvflower", "updateLvflower"}},
          {FIELD_life, {"life", "getLife", "updateLife"}},
          {FIELD_gift, {"gift", "getGift", "updateGift"}},
          {FIELD_add_cash, {"add_cash", "getAddCash", "updateAddCash"}},
          {FIELD_buy_items, {"buy", "getBuyItems", "updateBuyItems"}},
          {FIELD_TABLE_FRIEND, {"Friend", "getTableFriend", ""}},
          {FIELD_FRIEND_LIST, {"Friend", "getFriendList", "updateFriendList"}},
          {FIELD_FRIEND_NUM, {"Friend", "getFriendList", "updateFriendNum"}},
          {FIELD_RQ_FRIENDS, {"Friend", "getRqFriendList", "updateRqFriendNum"}},
          {FIELD_RQ_EVENT, {"Friend", "getRqFriendList", "updateRqEvent"}},
          {FIELD_RQ_NAME, {"Friend", "getRqFriendList", "updateRqName"}},
          {FIELD_FRIEND_LIST_ALL, {"Friend", "serachFriend", ""}},
          {TOP_100, {"top100", "top100", ""}},
          {FIELD_VERSION, {"Version", "", ""}},
          {FIELD_EVENT, {"Event", "", ""}},
          {FIELD_EVENT2, {"Event", "", ""}},
          {FIELD_EVENT3, {"Event", "", ""}},
      } {}

// The reference points into rows_ on a hit, so it stays valid as long as this object does.
const FieldData::Row& FieldData::find(const std::string& key) const {
    // Static because a reference to it leaves the function; a local row would be gone by then.
    static const Row none;
    auto it = rows_.find(key);
    // For "coin" this gives "coin_xp", "getCoin" and "updateCoin". "event" has a row with table
    // "Event" but empty commands, so an empty command does not prove that a key is unknown, while
    // an empty table name does.
    return it == rows_.end() ? none : it->second;
}
