#pragma once
// The JSON value type of the records, declared without the parser. Headers
// that only name Json in declarations include this one; the sources that read
// or write JSON include json/json_helper.h.

#include <nlohmann/json_fwd.hpp>

namespace vek {

using Json = nlohmann::ordered_json;

}  // namespace vek
