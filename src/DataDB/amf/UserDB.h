#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataDB/amf/AmfGateway.h"
#include "DataDB/amf/AmfManager.h"
#include "DataDB/amf/GiftData.h"
#include "DataDB/amf/Outbox.h"
#include "DataDB/amf/ServerValue.h"
#include "DataDB/debugs/server/FieldData.h"
#include "pages/windows/friends_list/data/FriendAllData.h"

// The in-memory copy of every stored player field and the front door of every server request. Writes
// change the cache at once and then send the whole new value; replies of field reads fill it.
class UserDB {
public:
    using ResultCallback = AmfManager::ResultCallback;
    using ErrorCallback = AmfManager::ErrorCallback;

    static UserDB& getInstance();
    // Builds the instance on the given gateway (a test's fake); getInstance() then returns it.
    static UserDB& _create(std::unique_ptr<AmfGateway> gateway);
    static void _destroy();

    UserDB(const UserDB&) = delete;
    UserDB& operator=(const UserDB&) = delete;
    ~UserDB();

    // Cache
    void setData(const std::string& table, const std::string& key, ServerValue value);
    // Absent when the field has no row, its table has no bucket yet, or the bucket lacks the key.
    const ServerValue& getDataByField(const std::string& key) const;
    const std::string& getTableNameByField(const std::string& key) const {
        return fieldData.getTableName(key);
    }
    const std::string& getSelectCommand(const std::string& key) const {
        return fieldData.getSelectField(key);
    }
    const std::string& getUpdateCommand(const std::string& key) const {
        return fieldData.getUpdateField(key);
    }

    // Writes
    void updateUserData(const std::string& key, const std::string& value, ResultCallback result = {},
                        ErrorCallback error = {});
    void updateAddData(const std::string& key, const std::string& text, ResultCallback result = {},
                       ErrorCallback error = {});
    void updateAddFriendData(const std::string& key, const std::string& text, ResultCallback result = {},
                             ErrorCallback error = {});
    void updateUserDatas(const std::vector<std::string>& keys, const std::string& command,
                         const std::vector<std::string>& values, ResultCallback result = {},
                         ErrorCallback error = {});
    // Writes the outbox keeps until the server has them: a failure in transport leaves the new value in
    // the cache and owed; a refusal puts back what the cache held.
    void keepUserData(const std::string& key, const std::string& value, ResultCallback result = {},
                      ErrorCallback error = {});
    void keepUserDatas(const std::vector<std::string>& keys, const std::string& command,
                       const std::vector<std::string>& values, ResultCallback result = {},
                       ErrorCallback error = {});
    // Reads the field's group again into the cache, with no answer awaited.
    void readField(const std::string& key);

    // Requests. The reads take an optional error callback of their own, used once start-up has ended.
    void getFirstUserAllData(const std::string& name, ResultCallback callback);
    void addCallCreate(const std::string& name, const std::string& code, ResultCallback callback,
                       ErrorCallback error);
    void reloadGiftData(ResultCallback callback, ErrorCallback error = {});
    void getFriendList(ResultCallback callback, ErrorCallback error = {});
    void getTop100(const std::string& name, ResultCallback callback, ErrorCallback error = {});
    // `error` lets the ranking end its load when the read fails.
    void addCallFriendAllList(const std::string& uids, ResultCallback callback, ErrorCallback error = {});
    void requestFriendNames(const std::string& uids, ResultCallback callback);
    void sendGift(const std::string& uid, const std::string& message, ResultCallback callback,
                  ErrorCallback error);
    void sendGiftFriend(const std::string& name, const std::string& message, ResultCallback callback,
                        ErrorCallback error);
    void getCouponData(const std::string& code, const std::string& name, ResultCallback callback,
                       ErrorCallback error);

    // Start-up has finished: from now on a failed read goes to its caller's error callback and never
    // again to the start-up callback.
    void endStartUp() { startingUp_ = false; }
    bool isStartingUp() const { return startingUp_; }

    // Friend ranking
    FriendAllData& getFriendData() { return *friendData; }
    int getFriendRankNum() const { return friendData->count; }
    FriendRankingData getFriendRankingData(int index) const {
        return friendData->getFriendRankingData(index);
    }

    // Gift records
    void createGiftDatas();
    const std::vector<GiftData>& getGiftData();
    // Record i, or nothing when i is outside the list.
    std::optional<GiftData> getGiftData(int index);
    static std::vector<GiftData> parseGift(const std::string& field);

    // Delivers server replies; the main loop calls it once per step.
    void poll() { amf->poll(); }
    // The runtime's clock measures how long a call may go unanswered.
    void useClock(std::shared_ptr<const engine::Clock> clock) { amf->useClock(std::move(clock)); }
    // A waiting box gives up on the server (AmfManager::giveUp), or waits no longer.
    void giveUpWaiting() { amf->giveUp(); }
    void withdrawGiveUp() { amf->withdrawGiveUp(); }
    bool givingUp() const { return amf->givingUp(); }

    // What the device owes the server; `stored` is the local store's copy, `persist` keeps each change.
    Outbox& outbox() { return *outbox_; }
    void attachOutbox(const nlohmann::json& stored, std::function<void(const nlohmann::json&)> persist);
    // The stored user name, for the silent login of a call whose session has gone.
    std::function<std::string()> loginName;

    std::map<std::string, std::map<std::string, ServerValue>> datas;
    FieldData fieldData;
    std::unique_ptr<AmfManager> amf;
    std::unique_ptr<FriendAllData> friendData;
    ResultCallback firstCallBack;
    ResultCallback getTop100CallBack;
    std::optional<std::vector<GiftData>> giftDatas;

private:
    explicit UserDB(std::unique_ptr<AmfGateway> gateway);

    // The error callback of the reads: the start-up callback while start-up runs, the caller's after.
    ErrorCallback errorCheck(ErrorCallback own);
    void cacheReply(const ServerValue& reply, std::uint64_t sequence);
    void queueWrite(const std::vector<std::string>& keys, const std::string& command,
                    const std::vector<std::string>& values, std::vector<ServerValue> before,
                    ResultCallback result, ErrorCallback error, bool keep);
    void writeFields(const std::vector<std::string>& keys, const std::string& command,
                     const std::vector<std::string>& values, ResultCallback result, ErrorCallback error,
                     bool keep);
    AmfManager::SessionHooks sessionHooks();
    void queueRead(const std::string& command, ResultCallback callback, ErrorCallback error);

    // Per field, the sequence number of the latest write queued: an older read's reply must not undo it.
    std::map<std::string, std::uint64_t> lastWrite_;
    // Per field, the writes queued and not yet answered: a silent login's reply, which overtakes them,
    // must not undo them either.
    std::map<std::string, int> unanswered_;
    bool startingUp_ = true;
    std::unique_ptr<Outbox> outbox_;
};
