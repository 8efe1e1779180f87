#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DataDB/amf/AmfGateway.h"

// A gateway that records the calls and lets the test answer them, as poll() would deliver.
struct FakeServer {
    struct Call {
        std::string method;
        std::vector<engine::amf::Value> args;
        std::uint64_t id = 0;
    };
    AmfGateway::Handlers handlers;
    std::vector<Call> calls;
    std::vector<std::uint64_t> cancelled;
    // Index of the oldest unanswered call; answered ones stay in the list.
    std::size_t answered = 0;
    int polls = 0;

    const Call& last() const { return calls.back(); }
    // Answers the oldest unanswered call.
    void reply(const engine::amf::Value& v) { next(), handlers.onResult(v); }
    void fault(const std::string& description, const std::string& code = "X") {
        next(), handlers.onFault(engine::amf::Value::record({{"code", code}, {"description", description}}));
    }
    void event(engine::NetEventKind kind) {
        auto id = next().id;
        handlers.onEvent(engine::NetEvent{kind, id, "NetConnection.Call.Failed", "test"});
    }
    std::size_t pending() const { return calls.size() - answered; }

private:
    // A call the client cancelled is never answered.
    const Call& next() {
        while (std::find(cancelled.begin(), cancelled.end(), calls.at(answered).id) != cancelled.end())
            ++answered;
        return calls.at(answered++);
    }
};

class FakeGateway : public AmfGateway {
public:
    explicit FakeGateway(std::shared_ptr<FakeServer> server) : server_(std::move(server)) {}
    void setHandlers(Handlers handlers) override { server_->handlers = std::move(handlers); }
    std::uint64_t call(const std::string& method, std::vector<engine::amf::Value> arguments) override {
        std::uint64_t id = server_->calls.size() + 1;
        server_->calls.push_back({method, std::move(arguments), id});
        return id;
    }
    void poll() override { ++server_->polls; }
    void cancel(std::uint64_t id) override { server_->cancelled.push_back(id); }

private:
    std::shared_ptr<FakeServer> server_;
};
