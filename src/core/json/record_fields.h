#pragma once
// One table of fields per record, read from and written to JSON in table
// order. A record lists each key once with the member it fills:
//
//   records::field("start", &cfg_barcode::start),
//   records::field("type", &Input::type, kInputTypeNames, "InputType"),
//
// and its fromJson/toJson read and write that table, so a key cannot be added
// to one side and forgotten on the other. The member's type picks how the key
// is read and written:
//
//   int, double, bool, std::string      required key of that JSON type
//   std::vector<int|double|std::string> required list of that element type
//   a record (T::fromJson / toJson)     required nested object
//   std::vector<record>                 required list of objects
//   std::shared_ptr<record>             optional nested object (null pointer when absent)
//   std::vector<std::shared_ptr<record>>  required list of objects, a null pointer written as null
//   std::optional<any of the above>     absent or null gives nothing; written as null
//
// An enumeration takes its table of value names. A key that needs its own
// reading (another decoder, a list read differently) uses custom(); a key only
// ever read is marked readOnly(). Errors name the key with its path, as the
// helpers of record_json.h do. Checks across several keys (a range that
// depends on another key) stay in the record's fromJson, after the table.
//
// Only record sources include this header; record headers declare Json
// through json_fwd.h.

#include "core/json/record_json.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek::records {

// A record type in the sense of the tables: it reads itself from a JSON object
// and writes itself to one.
template <typename T>
concept JsonRecord = requires(const Json& j, const T& t)
{
    T::fromJson(j);
    t.toJson();
};

// How a member of type M is read from `obj[key]` and written as a JSON value.
template <typename M>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static int read(const Json& obj, const char* key) { return json::reqInt(obj, key); }
    static Json write(int v) { return v; }
};

template <>
struct FieldCodec<double> {
    static double read(const Json& obj, const char* key) { return json::reqNumber(obj, key); }
    static Json write(double v) { return v; }
};

template <>
struct FieldCodec<bool> {
    static bool read(const Json& obj, const char* key) { return json::reqBool(obj, key); }
    static Json write(bool v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string read(const Json& obj, const char* key) { return json::reqString(obj, key); }
    static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<std::vector<int>> {
    static std::vector<int> read(const Json& obj, const char* key) { return json::reqIntList(obj, key); }
    static Json write(const std::vector<int>& v) { return v; }
};

template <>
struct FieldCodec<std::vector<double>> {
    static std::vector<double> read(const Json& obj, const char* key) { return json::reqNumberList(obj, key); }
    static Json write(const std::vector<double>& v) { return v; }
};

template <>
struct FieldCodec<std::vector<std::string>> {
    static std::vector<std::string> read(const Json& obj, const char* key) { return json::reqStringList(obj, key); }
    static Json write(const std::vector<std::string>& v) { return v; }
};

template <JsonRecord T>
struct FieldCodec<T> {
    static T read(const Json& obj, const char* key) { return reqRecord<T>(obj, key); }
    static Json write(const T& v) { return v.toJson(); }
};

template <JsonRecord T>
struct FieldCodec<std::vector<T>> {
    static std::vector<T> read(const Json& obj, const char* key) { return reqRecordList<T>(obj, key); }
    static Json write(const std::vector<T>& v) { return toJsonList(v); }
};

template <JsonRecord T>
struct FieldCodec<std::shared_ptr<T>> {
    static std::shared_ptr<T> read(const Json& obj, const char* key)
    {
        if (!json::hasValue(obj, key))
            return nullptr;
        return std::make_shared<T>(reqRecord<T>(obj, key));
    }
    static Json write(const std::shared_ptr<T>& v) { return v ? v->toJson() : Json(nullptr); }
};

template <JsonRecord T>
struct FieldCodec<std::vector<std::shared_ptr<T>>> {
    static std::vector<std::shared_ptr<T>> read(const Json& obj, const char* key)
    {
        std::vector<std::shared_ptr<T>> out;
        for (T& item : reqRecordList<T>(obj, key))
            out.push_back(std::make_shared<T>(std::move(item)));
        return out;
    }
    static Json write(const std::vector<std::shared_ptr<T>>& v)
    {
        Json arr = Json::array();
        for (const auto& item : v)
            arr.push_back(item ? item->toJson() : Json(nullptr));  // toJson is the item's own (it may be virtual)
        return arr;
    }
};

template <typename T>
struct FieldCodec<std::optional<T>> {
    static std::optional<T> read(const Json& obj, const char* key)
    {
        if (!json::hasValue(obj, key))
            return std::nullopt;
        return FieldCodec<T>::read(obj, key);
    }
    static Json write(const std::optional<T>& v) { return v ? FieldCodec<T>::write(*v) : Json(nullptr); }
};

template <typename E>
concept Enumeration = std::is_enum_v<E>;

template <typename M>
concept HasFieldCodec = requires(const Json& obj, const M& v)
{
    FieldCodec<M>::read(obj, "");
    FieldCodec<M>::write(v);
};

// One key of a record: how it fills the record from a JSON object and how it
// adds itself to the written object. A field without a writer is read only.
template <typename R>
struct Field {
    const char* key = nullptr;
    std::function<void(const Json& obj, R& into)> read;
    std::function<Json(const R& from)> write;

    // The same field, left out of the written object.
    Field readOnly() const
    {
        Field f = *this;
        f.write = nullptr;
        return f;
    }
};

template <typename R>
using Fields = std::vector<Field<R>>;

// A key read and written as its member's type says.
template <typename R, HasFieldCodec M>
Field<R> field(const char* key, M R::*member)
{
    return {key, [key, member](const Json& obj, R& into) { into.*member = FieldCodec<M>::read(obj, key); },
            [member](const R& from) { return FieldCodec<M>::write(from.*member); }};
}

// A required enumeration key, written and read as the value's name in `names`
// (declaration order); `typeName` names the enumeration in errors
// ("type: unknown InputType \"X\" (expected one of ...)"). `names` must
// outlive the table (a namespace-level constant).
template <typename R, Enumeration E, std::size_t N>
Field<R> field(const char* key, E R::*member, const std::array<const char*, N>& names, const char* typeName)
{
    const auto* table = &names;
    return {key,
            [key, member, table, typeName](const Json& obj, R& into) {
                into.*member = reqEnum<E>(
                    obj, key, [&](const std::string& text) { return enumFromName<E>(*table, text, typeName); });
            },
            [member, table](const R& from) { return Json(enumName(*table, from.*member)); }};
}

// A key with its own reader, `read(obj, key)` giving the member's value; it is
// written as its type says.
template <typename R, HasFieldCodec M, typename Read>
Field<R> custom(const char* key, M R::*member, Read read)
{
    return {key, [key, member, read](const Json& obj, R& into) { into.*member = read(obj, key); },
            [member](const R& from) { return FieldCodec<M>::write(from.*member); }};
}

// A key with its own reader and writer (`write(value)` gives the JSON value).
template <typename R, typename M, typename Read, typename Write>
Field<R> custom(const char* key, M R::*member, Read read, Write write)
{
    return {key, [key, member, read](const Json& obj, R& into) { into.*member = read(obj, key); },
            [member, write](const R& from) { return Json(write(from.*member)); }};
}

// Reads every field of the table from `obj` into `into`, in table order: the
// first key that is wrong is the one the error names.
template <typename R>
void readFields(const Json& obj, R& into, const Fields<R>& fields)
{
    for (const Field<R>& f : fields)
        f.read(obj, into);
}

template <typename R>
R readFields(const Json& obj, const Fields<R>& fields)
{
    R r;
    readFields(obj, r, fields);
    return r;
}

// Adds every written field of the table to `out` (an object), in table order.
template <typename R>
void writeFields(Json& out, const R& from, const Fields<R>& fields)
{
    for (const Field<R>& f : fields)
        if (f.write)
            out[f.key] = f.write(from);
}

template <typename R>
Json writeFields(const R& from, const Fields<R>& fields)
{
    Json out = Json::object();
    writeFields(out, from, fields);
    return out;
}

// The keys of a setting that is a switch or a position: "support",
// "userChange" and "value" (FastAGC, Monitor, AutoTuning, Lte, Dc).
template <typename R>
const Fields<R>& switchFields()
{
    static const Fields<R> fields{
        field("support", &R::support),
        field("userChange", &R::userChange),
        field("value", &R::value),
    };
    return fields;
}

}  // namespace vek::records
