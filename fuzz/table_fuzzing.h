#pragma once
// What the fuzz targets of the shipped tables (channel plans, layouts) share:
// an asset store that holds the fuzzed table alone, and the choice of the
// shipped model each table entry is tried with.

#include "fuzz_support.h"

#include <functional>
#include <optional>
#include <string>

namespace vek::fuzz {

// An asset store with one text at one path; every other asset is missing.
class OneAsset : public AssetStore {
public:
    OneAsset(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
    std::optional<std::string> readText(const std::string& path) const override;

private:
    std::string path_;
    std::string text_;
};

// The shipped model that entry `entry` of a table read from an input of
// `inputSize` bytes is tried with, among those `fits` accepts (all when
// empty): the input's length and the entry pick it, so that a corpus of
// inputs of many lengths covers every model. Null when none fits.
const ShippedModel* pickShippedModel(std::size_t inputSize, std::size_t entry,
                                     const std::function<bool(const ShippedModel&)>& fits = {});

}  // namespace vek::fuzz
