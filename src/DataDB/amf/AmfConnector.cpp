#include "DataDB/amf/AmfConnector.h"

#include "DataDB/amf/HttpGateway.h"
#include "data/Config.h"
#include "engine/DebugLog.h"

namespace {

engine::amf::Value arg(const std::vector<ServerValue>& values, std::size_t i) {
    // A missing argument is sent as empty text, so those after it keep their positions.
    return i < values.size() ? values[i].toAmf() : engine::amf::Value("");
}

// A fault's description as text; some gateways call it faultString.
ServerValue faultText(const ServerValue& fault) {
    // The first key that is present wins, then a fault that is itself text, then a fixed phrase,
    // so the error handler gets a text in each case.
    for (const char* key : {"description", "faultString"}) {
        if (const ServerValue* v = fault.get(key); v && !v->isAbsent()) return v->asText();
    }
    if (fault.text()) return fault;
    return std::string("server fault");
}

std::string faultCode(const ServerValue& fault) {
    for (const char* key : {"code", "faultCode"}) {
        if (const ServerValue* v = fault.get(key); v && !v->isAbsent()) return v->asText();
    }
    return {};
}

}  // namespace

AmfConnector::AmfConnector(ResultHandler resultHandler, ErrorHandler errorHandler,
                           std::unique_ptr<AmfGateway> gateway)
    : resultHandler_(std::move(resultHandler)),
      errorHandler_(std::move(errorHandler)),
      gateway_(gateway ? std::move(gateway) : HttpGateway::toGameServer()) {
    gateway_->setHandlers({[this](const engine::amf::Value& v) { onResult(v); },
                           [this](const engine::amf::Value& v) { onFault(v); },
                           [this](const engine::NetEvent& e) { onEvent(e); }});
}

void AmfConnector::callAction(const AmfData& data) {
    using engine::amf::Value;
    const std::string& t = data.type;
    const auto& a = data.sendArray;
    std::string method;
    std::vector<Value> args;
    if (t == "getUserAllData") {
        method = "getUserAllData2";
        args = {data.where, Config::deviceId};
    } else if (t == "create") {
        // Refused before anything is sent.
        if (Config::deviceId.empty()) {
            refuse("no device id: the account cannot be created");
            return;
        }
        method = "createUserID3";
        args = {arg(a, 0), Config::deviceId, arg(a, 1)};
    } else if (t == "select") {
        method = "selectQuery";
        args = {data.command, data.where};
    } else if (t == "update") {
        method = "updateQuery";
        std::vector<Value> values;
        for (const auto& v : a)
            values.push_back(v.toAmf());
        // The values travel as one array in third place, not as separate arguments.
        args = {data.command, data.where, Value(std::move(values))};
    } else if (t == "friendListAll") {
        method = "searchFriendDataList";
        args = {arg(a, 0)};
    } else if (t == "requestFriendNames") {
        method = "searchFriendNameList";
        args = {arg(a, 0)};
    } else if (t == "sendGift" || t == "sendGiftFriend" || t == "getCouponData") {
        method = t;
        args = {data.where, arg(a, 0)};
    } else if (t == "getTop100") {
        method = "getTop100";
        args = {data.where};
    } else {
        refuse("unknown call type " + t);
        return;
    }
    // The id is stored only once call() returns; an answer delivered inside call() would find no
    // call in flight and be lost.
    inFlight_ = gateway_->call(SERVICE + "." + method, std::move(args));
}

void AmfConnector::poll() {
    if (refused_) {
        std::string reason = std::move(*refused_);
        refused_.reset();
        engine::debugLog("server call refused: %s", reason.c_str());
        errorHandler_(reason, std::string(), CallFailure{CallFailure::Kind::Refused, "CLIENT", reason});
        return;
    }
    gateway_->poll();
}

void AmfConnector::wait(int waitMs) {
    if (refused_ || !inFlight_) {
        poll();
        return;
    }
    gateway_->wait(waitMs);
}

void AmfConnector::cancel() {
    if (!inFlight_) return;
    const std::uint64_t id = *inFlight_;
    gateway_->cancel(id);
    transportFailed(
        {engine::NetEventKind::IOError, id, "NetConnection.Call.Failed", "abandoned: no answer in time"});
}

void AmfConnector::refuse(std::string reason) {
    refused_ = std::move(reason);
}

void AmfConnector::onResult(const engine::amf::Value& result) {
    if (!inFlight_) return;
    // Cleared first: the handler may start the next call, whose id a later reset would wipe out.
    inFlight_.reset();
    resultHandler_(ServerValue::fromAmf(result));
}

void AmfConnector::onFault(const engine::amf::Value& fault) {
    if (!inFlight_) return;
    inFlight_.reset();
    const ServerValue value = ServerValue::fromAmf(fault);
    const ServerValue text = faultText(value);
    errorHandler_(text, std::string(),
                  CallFailure{CallFailure::Kind::Refused, faultCode(value), text.asText()});
}

// Every connection event ends the call it belongs to as a failure; one for a call no longer in flight
// has nobody to go to and is dropped.
void AmfConnector::onEvent(const engine::NetEvent& event) {
    if (!inFlight_ || *inFlight_ != event.callId) {
        engine::debugLog("connection event %s for no call in flight, dropped",
                         engine::netEventName(event.kind));
        return;
    }
    transportFailed(event);
}

void AmfConnector::transportFailed(const engine::NetEvent& event) {
    inFlight_.reset();
    engine::debugLog("server call failed: %s %s", engine::netEventName(event.kind),
                     event.description.c_str());
    errorHandler_(std::string(engine::netEventName(event.kind)), ServerValue::fromAmf(event.toValue()),
                  CallFailure{CallFailure::Kind::Transport, event.code, event.description});
}
