#include "DataDB/amf/AmfManager.h"

#include <set>

#include "engine/DebugLog.h"
#include "engine/runtime/Clock.h"

namespace {

bool textIs(const ServerValue& reply, const char* key, const char* text) {
    const ServerValue* v = reply.get(key);
    return v && !v->isAbsent() && v->asText() == text;
}

}  // namespace

AmfManager::AmfManager(CacheReply cacheReply, std::unique_ptr<AmfGateway> gateway)
    : cacheReply_(std::move(cacheReply)) {
    connector = std::make_unique<AmfConnector>(
        [this](const ServerValue& reply) { recieveData(reply); },
        [this](const ServerValue& a, const ServerValue& b, const CallFailure& f) { errorHandller(a, b, f); },
        std::move(gateway));
}

// Only replies of these types are offered to the cache; a "create" or "update" reply reaches just
// its own callback.
bool AmfManager::isCachedType(const std::string& type) {
    return type == "select" || type == "getUserAllData" || type == "getTop100";
}

bool AmfManager::opensSession(const AmfData& call, const ServerValue& reply) {
    if (call.type == "getUserAllData")
        return textIs(reply, "uniqidSame", "yes") || textIs(reply, "uniqid", "0");
    if (call.type == "create") return textIs(reply, "error_code", "0");
    return false;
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

std::int64_t AmfManager::now() const {
    return clock_ ? clock_->nowMs() : 0;
}

void AmfManager::execute() {
    if (progress || abandoning_ || stack.empty()) return;
    const Entry& head = stack.front();
    // What is owed goes first, in its order; a login opens the session it needs, so it goes before.
    if (sessionOpen_ && hooks_.owed && !head.owed && !isLogin(head.data.type)) {
        std::vector<Entry> owed = takeOwed();
        for (auto it = owed.rbegin(); it != owed.rend(); ++it)
            stack.push_front(std::move(*it));
    }
    send();
}

std::vector<AmfManager::Entry> AmfManager::takeOwed() {
    std::vector<Entry> owed = hooks_.owed();
    for (Entry& e : owed) {
        e.owed = true;
        e.sequence = ownSequence_++;
    }
    return owed;
}

void AmfManager::send() {
    progress = true;
    sentSequence_ = stack.front().sequence;
    sentAtMs_ = now();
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
    const bool opened = isLogin(head.data.type) && opensSession(head.data, reply);
    if (opened) sessionOpen_ = true;
    goOnAfter([&] {
        // A silent login that was refused leaves the cache as it is.
        const bool cached = isCachedType(head.data.type) && (!head.relogin || opened);
        if (cached && cacheReply_) cacheReply_(reply, head.sequence);
        if (opened && hooks_.loggedIn) hooks_.loggedIn(reply);
        if (head.result) head.result(reply);
        // The server answers: what is owed goes now, even with nothing else to send.
        if (stack.empty()) queueOwed();
    });
}

void AmfManager::queueOwed() {
    if (!sessionOpen_ || !hooks_.hasOwed || !hooks_.owed || !hooks_.hasOwed()) return;
    for (Entry& e : takeOwed())
        stack.push_back(std::move(e));
}

void AmfManager::errorHandller(const ServerValue& first, const ServerValue& second,
                               const CallFailure& failure) {
    if (!progress || stack.empty()) return;
    lastFailure_ = failure;
    if (failure.lostSession()) sessionOpen_ = false;
    if (reloginFor(stack.front(), first, second, failure)) return;
    goOnAfter([&] { failHead(first, second, failure); });
}

// The call stays at the head, behind a login with the stored user id and device id; when that login is
// refused or fails, the call fails as it did, or with the login's failure.
bool AmfManager::reloginFor(Entry& head, const ServerValue& first, const ServerValue& second,
                            const CallFailure& failure) {
    if (!failure.lostSession() || isLogin(head.data.type) || head.retried || !hooks_.relogin) return false;
    std::optional<AmfData> login = hooks_.relogin();
    if (!login) return false;
    head.retried = true;
    Entry entry{std::move(*login),
                [this, first, second, failure](const ServerValue&) {
                    if (!sessionOpen_) failHead(first, second, failure);
                },
                [this](const ServerValue& a, const ServerValue& b) { failHead(a, b, lastFailure_); },
                ownSequence_++};
    entry.relogin = true;
    engine::debugLog("the session is gone: logging in again before %s", head.data.command.c_str());
    stack.push_front(std::move(entry));
    progress = false;
    execute();
    return true;
}

void AmfManager::failHead(const ServerValue& first, const ServerValue& second, const CallFailure& failure) {
    if (stack.empty()) return;
    Entry head = takeHead();
    report(head, first, second, failure);
    if (head.owed && failure.transport()) afterOwedFailed(first, second, failure);
}

void AmfManager::report(const Entry& entry, const ServerValue& first, const ServerValue& second,
                        const CallFailure& failure) {
    lastFailure_ = failure;
    if (entry.error) entry.error(first, second);
}

// The server did not take what was owed: the rest of it waits for the next contact, and the call it went
// ahead of fails unsent, since anything it wrote would overtake what is owed.
void AmfManager::afterOwedFailed(const ServerValue& first, const ServerValue& second,
                                 const CallFailure& failure) {
    while (!stack.empty() && stack.front().owed)
        report(takeHead(), first, second, failure);
    if (!stack.empty()) report(takeHead(), first, second, failure);
}

void AmfManager::poll() {
    connector->poll();
    // Nothing in flight: a screen that gave up has nothing to end, and learns so.
    if (giveUpWanted_ && !(progress && connector->inFlight())) giveUpWanted_ = false;
    if (!progress) {
        if (!clock_ || !stack.empty() || now() - sentAtMs_ < RETRY_MS) return;
        queueOwed();
        if (!stack.empty()) send();
        sentAtMs_ = now();
        return;
    }
    if (!connector->inFlight()) return;
    const bool overdue = clock_ && now() - sentAtMs_ >= WAIT_MS;
    if (!overdue && !giveUpWanted_) return;
    if (clock_ && clock_->manual()) {
        const std::uint64_t waitingFor = sentSequence_;
        for (int i = 0; i < GRACE_WAITS; ++i) {
            connector->wait(GRACE_WAIT_MS);
            // Answered meanwhile: whatever went out next has had no wait at all.
            if (sentSequence_ != waitingFor || !progress) return;
        }
    }
    abandon();
}

// The call in flight is ended and those waiting behind it fail; what their callbacks queue goes out
// afterwards.
void AmfManager::abandon() {
    giveUpWanted_ = false;
    std::set<std::uint64_t> waiting;
    for (std::size_t i = 1; i < stack.size(); ++i)
        waiting.insert(stack[i].sequence);
    abandoning_ = true;
    connector->cancel();
    const CallFailure failure = lastFailure_;
    const engine::NetEvent event{engine::NetEventKind::IOError, 0, failure.code, failure.description};
    const ServerValue first(std::string(engine::netEventName(event.kind)));
    const ServerValue second = ServerValue::fromAmf(event.toValue());
    while (!stack.empty() && waiting.count(stack.front().sequence))
        failHead(first, second, failure);
    abandoning_ = false;
    execute();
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
