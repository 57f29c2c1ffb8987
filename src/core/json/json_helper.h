#pragma once
// JSON reading helpers shared by every record: required and optional keys with
// their JSON types, and errors that name the key that was wrong.

#include "core/json/json_errors.h"
#include "core/json/json_fwd.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vek {

class AssetStore;

namespace json {

// The value of a required key; throws JsonSchemaError when it is missing or of
// the wrong JSON type. Integers accept only JSON integers; numbers accept
// integers and reals.
const Json& member(const Json& obj, const char* key);
int reqInt(const Json& obj, const char* key);
double reqNumber(const Json& obj, const char* key);
bool reqBool(const Json& obj, const char* key);
std::string reqString(const Json& obj, const char* key);
std::vector<int> reqIntList(const Json& obj, const char* key);
std::vector<double> reqNumberList(const Json& obj, const char* key);
std::vector<std::string> reqStringList(const Json& obj, const char* key);
const Json& reqObject(const Json& obj, const char* key);
const Json& reqArray(const Json& obj, const char* key);

// Optional keys: absent or null gives nothing; a present value of the wrong
// type is still an error.
std::optional<int> optInt(const Json& obj, const char* key);
std::optional<bool> optBool(const Json& obj, const char* key);
std::optional<std::string> optString(const Json& obj, const char* key);
std::optional<std::vector<int>> optIntList(const Json& obj, const char* key);
bool hasValue(const Json& obj, const char* key);

// Writing helpers for optional values (null when absent).
template <typename T>
Json orNull(const std::optional<T>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

// Runs `decode` and prefixes any schema error with `context` ("inputs[2]").
template <typename F>
auto within(const std::string& context, F&& decode) -> decltype(decode())
{
    try {
        return decode();
    } catch (const JsonSchemaError& e) {
        throw JsonSchemaError(context + "." + e.what());
    }
}

// Decodes every element of a JSON array with `decode`, naming the position in errors.
template <typename T, typename F>
std::vector<T> list(const Json& obj, const char* key, F&& decode)
{
    const Json& arr = reqArray(obj, key);
    std::vector<T> out;
    out.reserve(arr.size());
    for (std::size_t i = 0; i < arr.size(); ++i)
        out.push_back(within(std::string(key) + "[" + std::to_string(i) + "]", [&] { return decode(arr[i]); }));
    return out;
}

}  // namespace json

// Parses a JSON text from outside the program (an asset, a file given on the
// command line). Texts over kMaxJsonBytes or nested deeper than
// kMaxJsonDepth are refused with JsonLimitError before the parser sees them:
// the largest asset is a few tens of kilobytes and six levels deep, while a
// text nested a hundred thousand levels exhausts the stack. A number beyond
// the range of a double throws JsonLimitError too. Invalid JSON throws
// Json::parse_error as the parser reports it.
inline constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;
Json parseJsonText(const std::string& text);

struct JsonHelper {
    // Loads the asset at `path`, decodes it and returns its top-level object.
    // Logs "JsonHelper.getJsonFromAssets -> Parse json from <path>" first.
    // Throws AssetError for a missing asset, invalid JSON or a top level that is
    // not an object.
    static Json getJsonFromAssets(const AssetStore& assets, const std::string& path);
};

}  // namespace vek
