#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "DataDB/amf/AmfConnector.h"
#include "DataDB/amf/AmfData.h"
#include "DataDB/amf/AmfGateway.h"
#include "DataDB/amf/ServerValue.h"

// The one first-in-first-out queue of server calls, with at most one call in flight.
class AmfManager {
public:
    using ResultCallback = std::function<void(const ServerValue& reply)>;
    using ErrorCallback = std::function<void(const ServerValue& first, const ServerValue& second)>;
    // Stores the keys of a field read's reply in the player-data cache; `sequence` is the request's.
    using CacheReply = std::function<void(const ServerValue& reply, std::uint64_t sequence)>;

    struct Entry {
        AmfData data;
        ResultCallback result;
        ErrorCallback error;
        std::uint64_t sequence = 0;
    };

    explicit AmfManager(CacheReply cacheReply = {}, std::unique_ptr<AmfGateway> gateway = nullptr);

    // Queues a call and sends it when it reaches the head; returns the request's sequence number,
    // which grows with every call queued.
    std::uint64_t addCall(AmfData data, ResultCallback result = {}, ErrorCallback error = {});
    void testCreateUser(const std::string& name, const std::string& code, ResultCallback result,
                        ErrorCallback error);
    void getFriendBeta(const std::string& uids, ResultCallback result, ErrorCallback error = {});
    void requestFriendNames(const std::string& uids, ResultCallback result);

    // Delivers replies and failures; register it with the main loop.
    void poll() { connector->poll(); }

    static bool isCachedType(const std::string& type);

    std::deque<Entry> stack;  // the head is the call in flight
    bool progress = false;
    std::unique_ptr<AmfConnector> connector;

private:
    void execute();
    void recieveData(const ServerValue& reply);
    void errorHandller(const ServerValue& first, const ServerValue& second);
    Entry takeHead();
    void goOnAfter(const std::function<void()>& callback);

    CacheReply cacheReply_;
    std::uint64_t nextSequence_ = 1;
};
