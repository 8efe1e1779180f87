#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataDB/amf/GiftData.h"
#include "engine/store/KeyValueStore.h"

// The only player data kept on the device: the user name, the sound switches, the first-play and
// story flags, the last pet and start items, and the message box of gifts and requests not yet acted
// on. Values read back from the file are checked: one out of its range reads as absent.
class UserLocalDataManager {
public:
    static constexpr const char* STORE_NAME = "lmDatas";
    static constexpr const char* APP_FOLDER = "monsterblocks";
    static constexpr std::size_t FLUSH_RESERVE = 10000;
    static constexpr int PET_NUM = 7;
    static constexpr int ITEM_NUM = 7;
    static constexpr std::size_t MAX_ID_BYTES = 100;  // login names are short; 24 Korean syllables take 72
    static constexpr int CLEAN_READ_NAMES = 5;  // recommendations taken from one life gift per cleaning read

    // Opens "lmDatas" in the user's data folder; a file that cannot be read is set aside and reported
    // on stderr, and the store starts empty. Registers itself as Config's localDB.
    UserLocalDataManager();
    explicit UserLocalDataManager(std::shared_ptr<engine::KeyValueStore> store);
    ~UserLocalDataManager();
    UserLocalDataManager(const UserLocalDataManager&) = delete;
    UserLocalDataManager& operator=(const UserLocalDataManager&) = delete;

    // True for a new user (no stored id, or the empty one).
    bool init();
    const std::string& getUserID() const { return userID_; }
    void setUserID(const std::string& name = "");

    int getBgSound() const;
    int getEffectSound() const;
    void setOnBgSound();
    void setOffBgSound();
    void setOnEffectSound();
    void setOffEffectSound();

    bool getFirst();
    void setFirst(bool value);
    int getUserPetIndex() const;
    void setUserPetType(int index);
    std::optional<std::array<int, ITEM_NUM>> getUserItemIndex() const;
    void setUserItem(const std::array<int, ITEM_NUM>& toggles);
    int getStoryViewed() const;
    void setStoryViewed();

    // Message box
    void setGiftData(const std::vector<GiftData>& serverList);
    // The cleaning read: rebuilds the box, stores it and returns it.
    std::vector<GiftData> getGiftData();
    // The record at a position of the box as the latest cleaning read left it.
    std::optional<GiftData> getGiftData(int position) const;
    void useGiftData(int position = -1);
    void useGiftLifeAll();
    int getGiftLifeNum() const;
    void addRequestFriend(const std::string& recommender, const std::vector<std::string>& names);

    // What the device still owes the game server (Outbox), as the last change left it; null when none.
    nlohmann::json getOutbox() const;
    void setOutbox(const nlohmann::json& outbox);

    // What opening the file found; empty for a store given by the caller.
    const std::vector<std::string>& setAsideFiles() const { return setAside_; }
    // For the flush at quit.
    const std::shared_ptr<engine::KeyValueStore>& store() const { return store_; }

    static bool validUserID(const std::string& id);

private:
    using Box = std::vector<nlohmann::json>;

    void flush();
    int soundSwitch(const char* key) const;
    void setSoundSwitch(const char* key, int value);
    std::optional<Box> box() const;
    void storeBox(const Box& box);
    void forgetMergedWhenEmptied();
    static std::vector<std::string> friendNames();

    std::shared_ptr<engine::KeyValueStore> store_;
    std::string userID_;
    std::vector<std::string> setAside_;
};
