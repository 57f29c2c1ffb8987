#include "core/json/json_helper.h"

#include "core/assets/asset_store.h"
#include "core/log/debug_console.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vek::json {
namespace {

[[noreturn]] void fail(const char* key, const std::string& problem)
{
    throw JsonSchemaError(std::string(key) + ": " + problem);
}

const char* typeName(const Json& v)
{
    return v.type_name();
}

bool isInteger(const Json& v)
{
    return v.is_number_integer();
}

// An integer that fits the records' int fields; larger values would wrap silently.
int checkedInt(const Json& v, const char* key)
{
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            fail(key, "integer out of range: " + std::to_string(u));
        return static_cast<int>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        fail(key, "integer out of range: " + std::to_string(i));
    return static_cast<int>(i);
}

}  // namespace

const Json& member(const Json& obj, const char* key)
{
    if (!obj.is_object())
        fail(key, "expected an object around this key");
    auto it = obj.find(key);
    if (it == obj.end())
        fail(key, "missing required key");
    return *it;
}

int reqInt(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!isInteger(v))
        fail(key, std::string("expected an integer, found ") + typeName(v));
    return checkedInt(v, key);
}

double reqNumber(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!v.is_number())
        fail(key, std::string("expected a number, found ") + typeName(v));
    return v.get<double>();
}

bool reqBool(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!v.is_boolean())
        fail(key, std::string("expected a boolean, found ") + typeName(v));
    return v.get<bool>();
}

std::string reqString(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!v.is_string())
        fail(key, std::string("expected a string, found ") + typeName(v));
    return v.get<std::string>();
}

const Json& reqObject(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!v.is_object())
        fail(key, std::string("expected an object, found ") + typeName(v));
    return v;
}

const Json& reqArray(const Json& obj, const char* key)
{
    const Json& v = member(obj, key);
    if (!v.is_array())
        fail(key, std::string("expected a list, found ") + typeName(v));
    return v;
}

std::vector<int> reqIntList(const Json& obj, const char* key)
{
    std::vector<int> out;
    for (const Json& e : reqArray(obj, key)) {
        if (!isInteger(e))
            fail(key, std::string("expected a list of integers, found an element of type ") + typeName(e));
        out.push_back(checkedInt(e, key));
    }
    return out;
}

std::vector<double> reqNumberList(const Json& obj, const char* key)
{
    std::vector<double> out;
    for (const Json& e : reqArray(obj, key)) {
        if (!e.is_number())
            fail(key, std::string("expected a list of numbers, found an element of type ") + typeName(e));
        out.push_back(e.get<double>());
    }
    return out;
}

std::vector<std::string> reqStringList(const Json& obj, const char* key)
{
    std::vector<std::string> out;
    for (const Json& e : reqArray(obj, key)) {
        if (!e.is_string())
            fail(key, std::string("expected a list of strings, found an element of type ") + typeName(e));
        out.push_back(e.get<std::string>());
    }
    return out;
}

bool hasValue(const Json& obj, const char* key)
{
    if (!obj.is_object())
        return false;
    auto it = obj.find(key);
    return it != obj.end() && !it->is_null();
}

std::optional<int> optInt(const Json& obj, const char* key)
{
    if (!hasValue(obj, key))
        return std::nullopt;
    return reqInt(obj, key);
}

std::optional<bool> optBool(const Json& obj, const char* key)
{
    if (!hasValue(obj, key))
        return std::nullopt;
    return reqBool(obj, key);
}

std::optional<std::string> optString(const Json& obj, const char* key)
{
    if (!hasValue(obj, key))
        return std::nullopt;
    return reqString(obj, key);
}

std::optional<std::vector<int>> optIntList(const Json& obj, const char* key)
{
    if (!hasValue(obj, key))
        return std::nullopt;
    return reqIntList(obj, key);
}

}  // namespace vek::json

namespace vek {

namespace {

// The deepest nesting of arrays and objects in `text`, counted outside
// strings; stops counting once `limit` is passed.
int nestingDepth(const std::string& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Json parseJsonText(const std::string& text)
{
    if (text.size() > kMaxJsonBytes)
        throw JsonLimitError("the text is " + std::to_string(text.size()) + " bytes long; at most " +
                             std::to_string(kMaxJsonBytes) + " are read");
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
        throw JsonLimitError("the text nests arrays and objects more than " + std::to_string(kMaxJsonDepth) +
                             " levels deep");
    try {
        return Json::parse(text);
    } catch (const Json::out_of_range& e) {
        // A number beyond what a double holds ("1e400"): the parser reports it
        // as a range error, not as a syntax error; it is refused the same way
        // as a text too large.
        throw JsonLimitError(std::string("the text holds a number too large to read: ") + e.what());
    }
}

Json JsonHelper::getJsonFromAssets(const AssetStore& assets, const std::string& path)
{
    if (logEnabled(LogLevel::Info))
        logInfo("JsonHelper.getJsonFromAssets -> Parse json from <" + path + ">", "json_helper");
    const auto text = assets.readText(path);
    if (!text)
        throw AssetError("asset not found or unreadable: " + path);
    Json doc;
    try {
        doc = parseJsonText(*text);
    } catch (const Json::parse_error& e) {
        throw AssetError("invalid JSON in " + path + ": " + e.what());
    } catch (const JsonLimitError& e) {
        throw AssetError("refused JSON in " + path + ": " + e.what());
    }
    if (!doc.is_object())
        throw AssetError("the top level of " + path + " is not a JSON object");
    return doc;
}

}  // namespace vek
