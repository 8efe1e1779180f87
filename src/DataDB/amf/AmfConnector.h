#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "DataDB/amf/AmfData.h"
#include "DataDB/amf/AmfGateway.h"
#include "DataDB/amf/CallFailure.h"
#include "DataDB/amf/ServerValue.h"

// Turns each call type into one remote method of the service with its fixed argument order, and the
// gateway's outcomes into the two handlers of its owner.
class AmfConnector {
public:
    using ResultHandler = std::function<void(const ServerValue& reply)>;
    using ErrorHandler =
        std::function<void(const ServerValue& first, const ServerValue& second, const CallFailure& failure)>;

    inline static const std::string SERVICE = "ServiceManager";

    // Without a gateway it opens one over HTTP on AmfConfig::AMF_PATH.
    AmfConnector(ResultHandler resultHandler, ErrorHandler errorHandler,
                 std::unique_ptr<AmfGateway> gateway = nullptr);

    void callAction(const AmfData& data);
    // Delivers what has arrived; the main loop calls it once per step.
    void poll();
    // The same, first waiting up to waitMs of real time for the answer of the call in flight.
    void wait(int waitMs);
    bool inFlight() const { return inFlight_.has_value(); }
    // Ends the call in flight as a transport failure, at once; its answer, if one comes, is dropped.
    void cancel();

private:
    void onResult(const engine::amf::Value& result);
    void onFault(const engine::amf::Value& fault);
    void onEvent(const engine::NetEvent& event);
    void refuse(std::string reason);
    void transportFailed(const engine::NetEvent& event);

    ResultHandler resultHandler_;
    ErrorHandler errorHandler_;
    std::unique_ptr<AmfGateway> gateway_;
    std::optional<std::uint64_t> inFlight_;
    // A call that could not go out; it fails at the next poll, like a reply would arrive.
    std::optional<std::string> refused_;
};
