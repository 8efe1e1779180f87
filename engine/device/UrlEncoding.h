#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

// Percent-encoding of UTF-8 text, uppercase hex per byte ("홍" gives %ED%99%8D).
// encodeURI keeps A-Z a-z 0-9 - _ . ! ~ * ' ( ) and ; , / ? : @ & = + $ #.
std::string encodeURI(std::string_view utf8);
// encodeURIComponent keeps only A-Z a-z 0-9 - _ . ! ~ * ' ( ).
std::string encodeURIComponent(std::string_view utf8);

// "key=value&key=value" in the given order, every key and value encoded as a component.
std::string queryString(std::initializer_list<std::pair<std::string_view, std::string_view>> parameters);

// Compact JSON text in insertion order, UTF-8 written as is (not \u-escaped).
inline std::string jsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
