#pragma once
// Reading helpers shared by the records (descriptions, catalogues, layouts,
// channel plans): nested records, lists of records and enumerations, with errors that carry the full key path
// ("inputs[2].att.type: unknown InputAttenuationType \"DB\"").

#include "core/json/json_helper.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vek::records {

// The value of `text` in a table of value names (declaration order).
template <typename E, std::size_t N>
E enumFromName(const std::array<const char*, N>& names, const std::string& text, const char* enumName)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return static_cast<E>(i);
    std::string expected;
    for (std::size_t i = 0; i < N; ++i)
        expected += (i ? ", " : "") + std::string(names[i]);
    throw JsonSchemaError("unknown " + std::string(enumName) + " \"" + text + "\" (expected one of " + expected + ")");
}

template <typename E, std::size_t N>
std::string enumName(const std::array<const char*, N>& names, E value)
{
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : "?";
}

// A required enumeration key: the JSON text must be one of the value names.
template <typename E, typename Parse>
E reqEnum(const Json& obj, const char* key, Parse&& parse)
{
    const std::string text = json::reqString(obj, key);
    try {
        return parse(text);
    } catch (const JsonSchemaError& e) {
        throw JsonSchemaError(std::string(key) + ": " + e.what());
    }
}

// A required nested record.
template <typename T>
T reqRecord(const Json& obj, const char* key)
{
    const Json& sub = json::reqObject(obj, key);
    return json::within(key, [&] { return T::fromJson(sub); });
}

// An optional nested record: absent or null gives nothing.
template <typename T>
std::optional<T> optRecord(const Json& obj, const char* key)
{
    if (!json::hasValue(obj, key))
        return std::nullopt;
    return reqRecord<T>(obj, key);
}

// A required list of records; each element must be an object.
template <typename T>
std::vector<T> reqRecordList(const Json& obj, const char* key)
{
    const Json& arr = json::reqArray(obj, key);
    std::vector<T> out;
    out.reserve(arr.size());
    for (std::size_t i = 0; i < arr.size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!arr[i].is_object())
            throw JsonSchemaError(where + ": expected an object, found " + arr[i].type_name());
        out.push_back(json::within(where, [&] { return T::fromJson(arr[i]); }));
    }
    return out;
}

template <typename T>
Json toJsonList(const std::vector<T>& items)
{
    Json arr = Json::array();
    for (const T& item : items)
        arr.push_back(item.toJson());
    return arr;
}

}  // namespace vek::records
