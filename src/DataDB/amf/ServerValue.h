#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/net/AmfValue.h"

// A value as the game server sends and receives it: absent, text, number, list or keyed record.
// "Absent" (nothing there) and the empty text stay different.
class ServerValue {
public:
    using List = std::vector<ServerValue>;
    using Record = std::vector<std::pair<std::string, ServerValue>>;

    ServerValue() = default;  // absent
    ServerValue(std::string text) : v_(std::move(text)) {}
    ServerValue(const char* text) : v_(std::string(text)) {}
    ServerValue(double number) : v_(number) {}
    ServerValue(int number) : v_(static_cast<double>(number)) {}
    ServerValue(List list) : v_(std::move(list)) {}
    static ServerValue record(Record entries);

    bool isAbsent() const { return v_.index() == 0; }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    std::optional<double> number() const;
    const List* list() const { return std::get_if<List>(&v_); }
    const Record* record() const;
    // An entry of a record; nullptr when absent or not a record.
    const ServerValue* get(std::string_view key) const;

    // The value as text: text as it is, a number in decimal (whole numbers without a fraction), "" else.
    std::string asText() const;
    // A number, or text that is a whole decimal number or a decimal fraction; nullopt otherwise.
    std::optional<double> toNumber() const;
    // toNumber where it is finite, 0 otherwise.
    double numberOr0() const;

    bool operator==(const ServerValue& other) const { return v_ == other.v_; }

    // Null and undefined become absent; booleans and dates numbers; XML its text; vectors lists;
    // objects, dictionaries and associative arrays records; byte arrays absent.
    static ServerValue fromAmf(const engine::amf::Value& value);
    engine::amf::Value toAmf() const;

private:
    struct RecordBox {
        Record entries;
        bool operator==(const RecordBox&) const = default;
    };
    std::variant<std::monostate, std::string, double, List, RecordBox> v_;
};
