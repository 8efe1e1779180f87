#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Posts without blocking: post() returns at once, poll() (once per frame step) moves transfers on
// and runs the completions on the calling thread.
class HttpPoster {
public:
    using Done = std::function<void(bool ok)>;

    virtual ~HttpPoster() = default;
    virtual void post(const std::string& url, std::string body, std::string contentType, Done done) = 0;
    virtual void poll() = 0;
    // Waits at most `ms` for network activity, then polls. For bounded drains at quit only.
    virtual void waitAndPoll(int ms) = 0;
    virtual bool idle() const = 0;
};

// libcurl's multi interface, http and https only, with a bounded time per request.
class CurlPoster final : public HttpPoster {
public:
    explicit CurlPoster(long timeoutMs = 10000);
    ~CurlPoster() override;
    CurlPoster(const CurlPoster&) = delete;
    CurlPoster& operator=(const CurlPoster&) = delete;

    void post(const std::string& url, std::string body, std::string contentType, Done done) override;
    void poll() override;
    void waitAndPoll(int ms) override;
    bool idle() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
