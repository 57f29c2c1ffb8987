#pragma once
// The errors of reading JSON documents and assets, for the code that catches
// them without reading JSON itself.

#include <stdexcept>
#include <string>

namespace vek {

// A JSON document or record that does not follow its schema. The message
// names the key (with its path, for example "inputs[2].att.max") and, once
// known, the file.
class JsonSchemaError : public std::runtime_error {
public:
    explicit JsonSchemaError(const std::string& what) : std::runtime_error(what) {}
};

// An asset that is missing, unreadable or not a JSON object.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

// A JSON document too large, too deeply nested or holding a number too large
// to be a description, a table or a catalogue; the message says which limit
// was passed.
class JsonLimitError : public std::runtime_error {
public:
    explicit JsonLimitError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vek
