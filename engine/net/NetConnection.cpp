#include "engine/net/NetConnection.h"

#include <curl/curl.h>

#include <sys/select.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/runtime/IoWait.h"

namespace engine {

const char* netEventName(NetEventKind kind) {
    switch (kind) {
        case NetEventKind::NetStatus:
            return "onNetStatus";
        case NetEventKind::IOError:
            return "onIOError";
        case NetEventKind::AsyncError:
            return "onAsyncError";
        case NetEventKind::SecurityError:
            return "onSecurityError";
    }
    return "onNetStatus";
}

amf::Value NetEvent::toValue() const {
    return amf::Value::record(
        {{"type", netEventName(kind)}, {"code", code}, {"level", "error"}, {"description", description}});
}

// Owns whatever libcurl reads or writes during one exchange: the request bytes, the header list
// and the error buffer are passed as plain pointers. It is held by unique_ptr, so these addresses
// stay put when transfers_ grows or the entry moves to another vector.
struct NetConnection::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::byte> request;
    std::vector<std::byte> reply;
    bool tooLarge = false;
    std::size_t maxReply = 0;
    Responder responder;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. It must already be
    // detached from the multi handle, which poll() and the connection's destructor see to.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

// libcurl's write callback, run for each piece of the reply body. With maxReply 100 and 90 bytes
// held, a piece of 10 fits, while one of 20 makes 110, sets tooLarge and stops the transfer.
// libcurl then reports a write error, and the flag lets finish() tell this case from others.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<NetConnection::Transfer*>(user);
    std::size_t n = size * count;
    if (t->reply.size() + n > t->maxReply) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    auto bytes = reinterpret_cast<const std::byte*>(data);
    t->reply.insert(t->reply.end(), bytes, bytes + n);
    return n;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// Which event a failed transfer is.
NetEventKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NetEventKind::SecurityError;
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FAILED_INIT:
        case CURLE_BAD_FUNCTION_ARGUMENT:
            return NetEventKind::AsyncError;
        default:
            return NetEventKind::IOError;
    }
}

// libcurl's global setup belongs to the process, not to one connection, so all connections share
// this flag.
std::once_flag curlInit;

// The sockets of a multi handle's transfers as a loop's wait sees them; nothing while none is in flight.
class MultiWaiter final : public IoWaitSource {
public:
    // The multi handle is borrowed, and the two callbacks read the owning connection's members.
    // The waiter must therefore be unregistered before that connection goes away.
    MultiWaiter(CURLM* multi, std::function<bool()> busy, std::function<bool()> due)
        : multi_(multi), busy_(std::move(busy)), due_(std::move(due)) {}

    // Adds to fds and only ever lowers timeoutMs, since other sources may share the same wait. If
    // the caller allows 16 ms, a libcurl timer of 5 ms makes it 5 and one of 200 ms leaves 16.
    void addWaitFds(std::vector<pollfd>& fds, int& timeoutMs) override {
        if (due_()) {
            timeoutMs = 0;  // events to deliver already
            return;
        }
        if (!busy_()) return;
        fd_set read, write, error;
        FD_ZERO(&read);
        FD_ZERO(&write);
        FD_ZERO(&error);
        int maxFd = -1;
        // libcurl leaves -1 here when it has no timer set, just as maxFd stays -1 when it has no
        // socket to watch.
        long wait = -1;
        curl_multi_fdset(multi_, &read, &write, &error, &maxFd);
        curl_multi_timeout(multi_, &wait);
        for (int fd = 0; fd <= maxFd; ++fd) {
            short events = 0;
            if (FD_ISSET(fd, &read)) events |= POLLIN;
            if (FD_ISSET(fd, &write)) events |= POLLOUT;
            if (FD_ISSET(fd, &error)) events |= POLLPRI;
            if (events) fds.push_back({fd, events, 0});
        }
        // No socket yet (a transfer not started, a name being looked up) and no timer: look again soon.
        if (maxFd < 0 && wait < 0) wait = 1;
        if (wait >= 0 && wait < timeoutMs) timeoutMs = static_cast<int>(wait);
    }

private:
    CURLM* multi_;
    std::function<bool()> busy_;
    std::function<bool()> due_;
};

}  // namespace

// The waiter is registered last, when the multi handle it uses exists. Its callbacks look at
// transfers_ and pendingEvents_ at each wait, so nothing has to be registered again per call.
NetConnection::NetConnection(NetSettings settings) : settings_(std::move(settings)) {
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // One cookie jar (libcurl's in-memory engine) and one connection cache for all calls.
    CURLSH* share = curl_share_init();
    // Every call has its own easy handle, so cookies must live in the share for one reply's cookie
    // to reach the next call. No lock functions are set, which means that transfers using this
    // share have to run on one thread.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    share_ = share;
    waiter_ = std::make_unique<MultiWaiter>(
        static_cast<CURLM*>(multi_), [this] { return !transfers_.empty(); },
        [this] { return !pendingEvents_.empty(); });
    addIoWaitSource(waiter_.get());
}

// The order matters: the loop stops seeing the waiter, the easy handles leave the multi handle and
// are freed, then the multi handle goes, and the share last because easy handles use it until they
// are cleaned up. Calls still in flight end without a callback or event.
NetConnection::~NetConnection() {
    removeIoWaitSource(waiter_.get());
    for (auto& t : transfers_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_share_cleanup(static_cast<CURLSH*>(share_));
}

// A new gateway starts without the address suffix and persistent headers of the former one.
// Cookies stay in the share. The address is stored even when it is refused, so that call() can
// quote it in its event.
bool NetConnection::connect(std::string gatewayUrl) {
    gateway_ = std::move(gatewayUrl);
    urlSuffix_.clear();
    persistentHeaders_.clear();
    gatewayValid_ = startsWithNoCase(gateway_, "http://") || startsWithNoCase(gateway_, "https://");
    return gatewayValid_;
}

NetConnection::ListenerId NetConnection::addEventListener(std::function<void(const NetEvent&)> listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void NetConnection::removeEventListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::size_t NetConnection::callsInFlight() const {
    return transfers_.size() + pendingEvents_.size();
}

// Listeners may add or remove listeners while being called, so the loop walks a copy. One added
// during this pass first hears the next event.
void NetConnection::fail(std::uint64_t callId, NetEventKind kind, std::string code, std::string description) {
    NetEvent event{kind, callId, std::move(code), std::move(description)};
    auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
        // A listener removed by an earlier one in this pass is not called any more.
        auto id = entry.first;
        bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
        if (stillThere && entry.second) entry.second(event);
    }
}

// Returns an id in every case, including when the call could not start. The failure then waits in
// pendingEvents_ and the responder is not used.
std::uint64_t NetConnection::call(const std::string& method, std::vector<amf::Value> arguments,
                                  Responder responder) {
    std::uint64_t id = nextCall_++;
    if (!gatewayValid_) {
        // Reported from poll(), like every other outcome, never from inside call().
        pendingEvents_.push_back({NetEventKind::SecurityError, id, "NetConnection.Call.Failed",
                                  gateway_.empty()
                                      ? "not connected to a gateway"
                                      : "gateway address is neither http nor https: " + gateway_});
        return id;
    }
    amf::Packet packet;
    packet.encoding = settings_.encoding;
    // The map is sorted by name, so the headers go out in name order.
    for (const auto& [name, header] : persistentHeaders_)
        packet.headers.push_back(header);
    packet.messages.push_back(amf::makeRequest(method, static_cast<int>(id), std::move(arguments)));

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->request = amf::encodePacket(packet);
    t->maxReply = settings_.limits.maxBodyBytes;
    t->responder = std::move(responder);
    t->easy = curl_easy_init();
    if (!t->easy) {
        pendingEvents_.push_back(
            {NetEventKind::AsyncError, id, "NetConnection.Call.Failed", "cannot start a transfer"});
        return id;
    }
    CURL* e = t->easy;
    std::string url = currentUrl();
    t->headers = curl_slist_append(nullptr, "Content-Type: application/x-amf");
    // An empty value removes the "Expect: 100-continue" header that libcurl may add to larger
    // posts, which would hold the body back until the server answers or a delay passes.
    t->headers = curl_slist_append(t->headers, "Expect:");
    // libcurl copies this string, so the local url may end with this function. The post body below
    // is not copied and lives in the Transfer for that reason.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.data());
    // The size is given explicitly because encoded packets contain zero bytes, at which a length
    // taken from the text would stop.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.size()));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // the in-memory cookie engine, nothing on disk
    if (!settings_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        pendingEvents_.push_back(
            {NetEventKind::AsyncError, id, "NetConnection.Call.Failed", "cannot queue a transfer"});
        return id;
    }
    transfers_.push_back(std::move(t));
    // The request goes out now rather than at the next poll; what comes back is still delivered there.
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    return id;
}

void NetConnection::cancel(std::uint64_t callId) {
    auto it =
        std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t->id == callId; });
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
    transfers_.erase(it);
    pendingEvents_.push_back(
        {NetEventKind::IOError, callId, "NetConnection.Call.Failed", "abandoned: no answer in time"});
}

// Runs in three stages: advance the transfers, collect the finished ones, then call handlers. It
// waits only if there is a transfer to wait for and no queued event that could be delivered at
// once.
void NetConnection::poll(int waitMs) {
    auto* multi = static_cast<CURLM*>(multi_);
    if (waitMs > 0 && !transfers_.empty() && pendingEvents_.empty()) {
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
    int running = 0;
    curl_multi_perform(multi, &running);

    std::vector<std::pair<std::unique_ptr<Transfer>, int>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        // The result is copied before the handle is removed, since removal invalidates the message
        // that msg points to.
        int code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        done.emplace_back(std::move(*it), code);
        transfers_.erase(it);
    }
    // Outcomes are delivered only now, so a handler may start new calls.
    auto events = std::move(pendingEvents_);
    // A moved-from vector has no guaranteed content, so it is cleared before handlers run. A call
    // that fails to start inside a handler queues its event here for the next poll().
    pendingEvents_.clear();
    for (auto& e : events)
        fail(e.callId, e.kind, std::move(e.code), std::move(e.description));
    for (auto& [t, code] : done)
        finish(*t, code);
}

// Checks from the outside in: transport, HTTP status, packet, then the answer to this call. Each
// path ends in one fail() or in the responder, and an answered call whose handler is empty ends
// silently.
void NetConnection::finish(Transfer& t, int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    if (code != CURLE_OK) {
        if (t.tooLarge) {
            fail(t.id, NetEventKind::NetStatus, "NetConnection.Call.BadVersion",
                 "reply larger than " + std::to_string(t.maxReply) + " bytes");
            return;
        }
        // The buffer holds the more specific text, but libcurl does not fill it for every error,
        // hence the general text as fallback.
        std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT) detail = "no answer in time: " + detail;
        fail(t.id, kindOf(code), "NetConnection.Call.Failed", detail);
        return;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        fail(t.id, NetEventKind::NetStatus, "NetConnection.Call.Failed",
             "HTTP status " + std::to_string(status));
        return;
    }
    auto decoded = amf::decodePacket(t.reply, settings_.limits);
    if (!decoded.ok()) {
        fail(t.id, NetEventKind::NetStatus, "NetConnection.Call.BadVersion", "bad reply: " + decoded.error);
        return;
    }
    // Done before the responder runs, so a call started from its handler already carries the new
    // suffix and headers.
    keepSession(decoded.value);
    for (const auto& m : decoded.value.messages) {
        auto target = amf::parseReplyTarget(m.targetUri);
        // For call 7 only "/7/onResult" or "/7/onStatus" is accepted; other messages are skipped
        // and the first match ends the search. A remote fault goes to onStatus and raises no
        // event.
        if (!target || static_cast<std::uint64_t>(target->callIndex) != t.id) continue;
        if (target->isResult) {
            if (t.responder.onResult) t.responder.onResult(m.body);
        } else if (t.responder.onStatus) {
            t.responder.onStatus(m.body);
        }
        return;
    }
    fail(t.id, NetEventKind::NetStatus, "NetConnection.Call.BadVersion",
         "reply holds no answer to call " + std::to_string(t.id));
}

// A new suffix replaces the former one rather than extending it, and an empty text clears it.
// Values of another kind than text are ignored.
void NetConnection::keepSession(const amf::Packet& reply) {
    if (const amf::Header* h = reply.header(amf::kAppendToGatewayUrl)) {
        const std::string* suffix = h->value.text();
        // Only text that stays inside the address: no spaces or control characters.
        if (suffix && std::none_of(suffix->begin(), suffix->end(), [](char c) {
                return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
            })) {
            urlSuffix_ = *suffix;
        }
    }
    if (const amf::Header* h = reply.header(amf::kRequestPersistentHeader)) {
        const amf::Value* name = h->value.get("name");
        const amf::Value* data = h->value.get("data");
        const amf::Value* must = h->value.get("mustUnderstand");
        // A nameless header is dropped. Without "data" the value is undefined, and a
        // "mustUnderstand" that is missing or not a boolean counts as false. Sending the same name
        // again replaces the kept header.
        if (name && name->text() && !name->text()->empty()) {
            amf::Header kept{*name->text(), must && must->boolean().value_or(false),
                             data ? *data : amf::Value()};
            persistentHeaders_[kept.name] = std::move(kept);
        }
    }
}

}  // namespace engine
