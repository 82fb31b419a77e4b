// call_values.h - the parameter types of the library's operations and functions as JSON:
// which JSON values each takes, what a message calls it, its schema, and the value itself.
// The calls of tovrek-cli answer and the requests of serve check their arguments with these.
#pragma once

#include <cmath>              // std::isfinite, std::trunc
#include <cstdint>            // std::int64_t
#include <limits>             // int range
#include <nlohmann/json.hpp>  // the values
#include <string>             // std::u16string
#include <type_traits>        // std::is_same_v

#include "tovrek_unicode.h"

namespace tovrek::cli {

// The JSON kinds a parameter accepts, and what a message calls them.
template <class T>
constexpr const char* kindName() {
    if constexpr (std::is_same_v<T, double>) return "a number";
    if constexpr (std::is_same_v<T, int>) return "an integer";
    if constexpr (std::is_same_v<T, bool>) return "true or false";
    if constexpr (std::is_same_v<T, std::u16string>) return "a string";
}

// The name of a parameter's type where a description lists it.
template <class T>
constexpr const char* typeName() {
    if constexpr (std::is_same_v<T, double>) return "double";
    if constexpr (std::is_same_v<T, int>) return "int";
    if constexpr (std::is_same_v<T, bool>) return "bool";
    if constexpr (std::is_same_v<T, std::u16string>) return "string";
}

// An integer, or a number with an integral value, within the range of int.
inline bool isInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
        const auto n = v.get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    }
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
           d <= std::numeric_limits<int>::max();
}

// What a parameter accepts, as JSON Schema.
template <class T>
nlohmann::json schemaOf() {
    if constexpr (std::is_same_v<T, double>) return nlohmann::json{{"type", "number"}};
    if constexpr (std::is_same_v<T, int>)
        return nlohmann::json{{"type", "integer"},
                              {"minimum", std::numeric_limits<int>::min()},
                              {"maximum", std::numeric_limits<int>::max()}};
    if constexpr (std::is_same_v<T, bool>) return nlohmann::json{{"type", "boolean"}};
    if constexpr (std::is_same_v<T, std::u16string>) return nlohmann::json{{"type", "string"}};
}

template <class T>
bool accepts(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, double>) return v.is_number() && std::isfinite(v.get<double>());
    if constexpr (std::is_same_v<T, int>) return isInt(v);
    if constexpr (std::is_same_v<T, bool>) return v.is_boolean();
    if constexpr (std::is_same_v<T, std::u16string>) return v.is_string();
}

// The value of v, which accepts<T>(v) has allowed.
template <class T>
T valueOf(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, int>) return static_cast<int>(v.get<double>());
    if constexpr (std::is_same_v<T, std::u16string>)
        return tovrek::utf8ToUtf16(v.get_ref<const std::string&>());
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool>) return v.get<T>();
}

}  // namespace tovrek::cli
