/*
 * Sends server calls strictly one after another. A call joins the back of `stack`, and execute
 * sends the head only while `progress` is false. When poll brings the outcome, the connector's
 * handler takes that head off, runs its callback and lets goOnAfter send the next one.
 */
#include "DataDB/amf/AmfManager.h"

AmfManager::AmfManager(CacheReply cacheReply, std::unique_ptr<AmfGateway> gateway)
    : cacheReply_(std::move(cacheReply)) {
    // Both handlers capture `this`, so the manager must stay at its address for as long as the
    // connector lives.
    connector = std::make_unique<AmfConnector>(
        [this](const ServerValue& reply) { recieveData(reply); },
        [this](const ServerValue& a, const ServerValue& b) { errorHandller(a, b); }, std::move(gateway));
}

// Only replies of these types are offered to the cache; a "create" or "update" reply reaches just
// its own callback.
bool AmfManager::isCachedType(const std::string& type) {
    return type == "select" || type == "getUserAllData" || type == "getTop100";
}

std::uint64_t AmfManager::addCall(AmfData data, ResultCallback result, ErrorCallback error) {
    std::uint64_t sequence = nextSequence_++;
    // The entry has to be in the queue before execute runs, because execute sends whatever is at
    // the front.
    stack.push_back({std::move(data), std::move(result), std::move(error), sequence});
    execute();
    return sequence;
}

void AmfManager::testCreateUser(const std::string& name, const std::string& code, ResultCallback result,
                                ErrorCallback error) {
    addCall(AmfData("create", "create", "", {name, code}), std::move(result), std::move(error));
}

void AmfManager::getFriendBeta(const std::string& uids, ResultCallback result, ErrorCallback error) {
    if (!error) error = [](const ServerValue&, const ServerValue&) {};
    addCall(AmfData("friendListAll", "friendListAll", "", {uids}), std::move(result), std::move(error));
}

void AmfManager::requestFriendNames(const std::string& uids, ResultCallback result) {
    addCall(AmfData("requestFriendNames", "requestFriendNames", "", {uids}), std::move(result),
            [](const ServerValue&, const ServerValue&) {});
}

void AmfManager::execute() {
    if (progress || stack.empty()) return;
    progress = true;
    connector->callAction(stack.front().data);
}

// The head leaves the queue before its callback runs, so a callback that queues calls, or fails, never
// finds the queue half-updated. `progress` stays true meanwhile: what it queues waits its turn behind the
// calls already waiting.
AmfManager::Entry AmfManager::takeHead() {
    Entry head = std::move(stack.front());
    stack.pop_front();
    return head;
}

void AmfManager::recieveData(const ServerValue& reply) {
    if (!progress || stack.empty()) return;
    Entry head = takeHead();
    goOnAfter([&] {
        // The cache is filled first, so the caller's callback already reads the new fields.
        if (isCachedType(head.data.type) && cacheReply_) cacheReply_(reply, head.sequence);
        if (head.result) head.result(reply);
    });
}

void AmfManager::errorHandller(const ServerValue& first, const ServerValue& second) {
    if (!progress || stack.empty()) return;
    Entry head = takeHead();
    goOnAfter([&] {
        if (head.error) head.error(first, second);
    });
}

// Whatever the callback does, even throw, the next call goes out afterwards.
void AmfManager::goOnAfter(const std::function<void()>& callback) {
    try {
        callback();
    } catch (...) {
        // The queue is released before the exception travels on; with `progress` left true, no
        // later call would ever be sent.
        progress = false;
        execute();
        throw;
    }
    progress = false;
    execute();
}
