/*
 * Builds one list of AMF values covering plain data, typed vectors, records and a dictionary,
 * together with edge cases such as infinity, empty containers and a 70000-character string. Each
 * call makes a fresh vector, so a caller may change what it gets.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/Amf.h"
#include "engine/net/AmfValue.h"

namespace amftest {

// One value of every kind, for round trips and as fuzzing seeds.
inline std::vector<engine::amf::Value> samples() {
    using namespace engine::amf;
    // Used three times in one list and once more as a dictionary key, so the samples also cover a
    // value that repeats inside a larger one.
    Value shared = Value::record({{"n", 2.5}, {"t", "텍스트"}});
    return {
        Value(),
        Value::null(),
        false,
        true,
        -3.25,
        std::numeric_limits<double>::infinity(),
        "",
        "한국어 text",
        std::string(70000, 'y'),
        Date{1718000000125.0},
        Xml{"<x a=\"1\"/>", false},
        Xml{"<y/>", true},
        ByteArray{std::byte{0}, std::byte{255}},
        Value::list({}),
        Value::list({1.0, "a", Value::list({Value::null()})}),
        Value::record({}),
        Value::record({{"error_code", "0"}, {"uid", "1001"}, {"nested", Value::record({{"k", Value()}})}}),
        Record{{{"x", 1.0}, {"y", ""}}, Record::Form::Array},
        TypedObject{"flex.Msg", {{"a", 1.0}, {"b", "c"}}, 2, false},
        Value::list({shared, shared, shared}),
        IntVector{{0, kAmf3IntMax, -1, std::numeric_limits<std::int32_t>::min()}, false},
        UintVector{{0, 0xFFFFFFFFu}, true},
        DoubleVector{{-0.5, 1e300}, false},
        ObjectVector{"", {Value::record({{"z", true}}), Value()}, true},
        Dictionary{{{Value(1.0), Value("one")}, {shared, Value::list({})}}, false},
    };
}

}  // namespace amftest
