#include "DataDB/amf/ServerValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace amf = engine::amf;

ServerValue ServerValue::record(Record entries) {
    ServerValue v;
    v.v_ = RecordBox{std::move(entries)};
    return v;
}

std::optional<double> ServerValue::number() const {
    if (auto d = std::get_if<double>(&v_)) return *d;
    return std::nullopt;
}

const ServerValue::Record* ServerValue::record() const {
    if (auto r = std::get_if<RecordBox>(&v_)) return &r->entries;
    return nullptr;
}

// Scans in order, so the first of duplicate keys wins. A key whose value is absent still gives a
// non-null pointer, which points into this record.
const ServerValue* ServerValue::get(std::string_view key) const {
    if (const Record* r = record()) {
        for (const auto& [k, v] : *r) {
            if (k == key) return &v;
        }
    }
    return nullptr;
}

std::string ServerValue::asText() const {
    if (const std::string* t = text()) return *t;
    if (auto d = number()) {
        // 42.0 becomes "42", while 1.5 goes to the branch below. The finite test is needed because
        // infinity equals its own floor, and the 1e15 limit keeps the cast within range.
        if (std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 1e15) {
            return std::to_string(static_cast<long long>(*d));
        }
        char buf[32];
        // Seventeen significant digits let the text read back as the same double, so 0.1 appears
        // as "0.10000000000000001".
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        return buf;
    }
    return {};
}

std::optional<double> ServerValue::toNumber() const {
    if (auto d = number()) return d;
    const std::string* t = text();
    if (!t || t->empty()) return std::nullopt;
    double out = 0;
    auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), out);
    // The whole text must be used up: "12" gives 12, but "12a" and " 12" give nullopt, as does a
    // number out of double's range.
    if (ec != std::errc() || end != t->data() + t->size()) return std::nullopt;
    return out;
}

double ServerValue::numberOr0() const {
    auto n = toNumber();
    return n && std::isfinite(*n) ? *n : 0;
}

ServerValue ServerValue::fromAmf(const amf::Value& value) {
    using amf::Kind;
    auto items = [](const auto& source) {
        List out;
        out.reserve(source.size());
        for (const auto& item : source) {
            // One lambda serves both vectors of AMF values, which recurse, and vectors of plain
            // numbers, which are widened to double.
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, amf::Value>) {
                out.push_back(fromAmf(item));
            } else {
                out.emplace_back(static_cast<double>(item));
            }
        }
        return out;
    };
    auto members = [](const std::vector<amf::Member>& source) {
        Record out;
        out.reserve(source.size());
        for (const auto& [k, v] : source)
            out.emplace_back(k, fromAmf(v));
        return out;
    };
    switch (value.kind()) {
        case Kind::Undefined:
        case Kind::Null:
        case Kind::ByteArray:
            return {};
        case Kind::Boolean:
            return *value.boolean() ? 1.0 : 0.0;
        case Kind::Integer:
        case Kind::Number:
            return *value.number();
        case Kind::Text:
            return *value.text();
        case Kind::Date:
            return value.date()->ms;
        case Kind::Xml:
            return value.xml()->text;
        case Kind::List:
            return items(value.list()->items);
        case Kind::IntVector:
            return items(value.intVector()->items);
        case Kind::UintVector:
            return items(value.uintVector()->items);
        case Kind::DoubleVector:
            return items(value.doubleVector()->items);
        case Kind::ObjectVector:
            return items(value.objectVector()->items);
        case Kind::Record:
            return record(members(value.record()->entries));
        case Kind::Object:
            return record(members(value.object()->members));
        case Kind::Dictionary: {
            Record out;
            // Keys become text, so a numeric key 7 is found as "7"; a list, record or null key
            // becomes "".
            for (const auto& [k, v] : value.dictionary()->entries)
                out.emplace_back(fromAmf(k).asText(), fromAmf(v));
            return record(std::move(out));
        }
    }
    return {};
}

amf::Value ServerValue::toAmf() const {
    if (const std::string* t = text()) return amf::Value(*t);
    if (auto d = number()) return amf::Value(*d);
    if (const List* l = list()) {
        std::vector<amf::Value> out;
        out.reserve(l->size());
        for (const auto& item : *l)
            out.push_back(item.toAmf());
        return amf::Value(std::move(out));
    }
    if (const Record* r = record()) {
        amf::Record out;
        for (const auto& [k, v] : *r)
            out.entries.emplace_back(k, v.toAmf());
        return amf::Value(std::move(out));
    }
    // An absent item inside a list is sent as null, so the items after it keep their positions.
    return amf::Value::null();
}
