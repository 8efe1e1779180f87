/*
 * Sends HTTP posts without blocking, through libcurl's multi interface. post() only registers a
 * transfer; it progresses while poll() or waitAndPoll() runs, so one of them has to be called
 * repeatedly. Each transfer stays in a map under its easy handle until finish() releases it and
 * reports the result. Callbacks run inside those polling calls, or inside post() when no handle
 * can be made.
 */
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/device/HttpPoster.h"

namespace engine {

namespace {

// Claims the whole block as handled, since libcurl treats any other count as a write error.
// Without this function the answer's body would go to stdout.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

}  // namespace

struct CurlPoster::Impl {
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        Done done;
    };

    CURLM* multi = nullptr;
    long timeoutMs = 0;
    std::map<CURL*, Transfer> transfers;

    void finish(CURL* easy, CURLcode code) {
        auto it = transfers.find(easy);
        if (it == transfers.end()) return;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Success needs both a completed transfer and a 2xx status: a 404 arrives with CURLE_OK
        // but is reported as false.
        bool ok = code == CURLE_OK && status >= 200 && status < 300;
        if (!ok) debugLog("post failed: %s, HTTP %ld", curl_easy_strerror(code), status);
        // Moved out first, because the entry is erased before the callback runs. The callback
        // therefore sees idle() without this transfer and may call post() itself.
        Done done = std::move(it->second.done);
        curl_multi_remove_handle(multi, easy);
        curl_slist_free_all(it->second.headers);
        curl_easy_cleanup(easy);
        transfers.erase(it);
        if (done) done(ok);
    }
};

CurlPoster::CurlPoster(long timeoutMs) : impl_(std::make_unique<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    impl_->timeoutMs = timeoutMs;
}

// Transfers still running are abandoned and their callbacks are not called. Easy handles have to
// leave the multi handle before it is cleaned up.
CurlPoster::~CurlPoster() {
    for (auto& [easy, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_slist_free_all(transfer.headers);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(impl_->multi);
}

void CurlPoster::post(const std::string& url, std::string body, std::string contentType, Done done) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        if (done) done(false);
        return;
    }
    Impl::Transfer transfer;
    transfer.easy = easy;
    // libcurl does not copy this list, so the Transfer keeps it until the easy handle is done.
    transfer.headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    transfer.done = std::move(done);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, impl_->timeoutMs);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    // The size has to be set before the next option, which copies that many bytes at once; the
    // body is gone when post() returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    impl_->transfers.emplace(easy, std::move(transfer));
    curl_multi_add_handle(impl_->multi, easy);
}

void CurlPoster::poll() {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    // Results are copied out because a message is no longer valid after its handle is removed,
    // which finish() does.
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
        if (message->msg == CURLMSG_DONE) finished.emplace_back(message->easy_handle, message->data.result);
    }
    // Completions run after the multi handle is read out, so one may start a new post safely.
    for (auto [easy, code] : finished)
        impl_->finish(easy, code);
}

void CurlPoster::waitAndPoll(int ms) {
    // Returns early when a transfer has activity, so ms is an upper limit.
    curl_multi_poll(impl_->multi, nullptr, 0, ms, nullptr);
    poll();
}

bool CurlPoster::idle() const {
    return impl_->transfers.empty();
}

}  // namespace engine
