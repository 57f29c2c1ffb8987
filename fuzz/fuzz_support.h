#pragma once
// What every fuzz target shares: the shipped tables and model descriptions
// (loaded once, from the source tree), a reader that takes choices out of the
// fuzzer's bytes, a silent log, and the way a broken promise is reported.
//
// A target returns normally for every input the program refuses with its
// documented error; anything else (a crash, a sanitizer report, an exception
// nobody expects, or a broken invariant reported through fuzzFail) is a
// finding.

#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"
#include "core/layouts/cfg_versions.h"
#include "core/log/debug_console.h"
#include "core/models/description_limits.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vek::fuzz {

// Takes bytes from the front of the input; past its end every read gives 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remaining() const { return size_ - pos_; }
    bool empty() const { return pos_ >= size_; }

    std::uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    bool flag() { return (u8() & 1) != 0; }
    // A count below `limit`.
    std::size_t below(std::size_t limit) { return limit == 0 ? 0 : u8() % limit; }

    // The next `n` bytes (fewer at the end), in a vector of exactly that size,
    // so that a read past its end is a read past the allocation.
    std::vector<std::uint8_t> bytes(std::size_t n)
    {
        const std::size_t take = n < remaining() ? n : remaining();
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + take);
        pos_ += take;
        return out;
    }
    std::vector<std::uint8_t> rest() { return bytes(remaining()); }
    std::string restAsText()
    {
        const std::vector<std::uint8_t> b = rest();
        return std::string(b.begin(), b.end());
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A broken invariant: printed and turned into a crash the fuzzer keeps.
[[noreturn]] inline void fuzzFail(const std::string& what)
{
    std::fprintf(stderr, "FUZZ INVARIANT BROKEN: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// No record is made: the trail is neither written nor built (its lines and
// byte dumps have their own unit tests), so each execution is the work
// fuzzed and nothing else.
inline void silenceLog()
{
    setLogLevel(LogLevel::Off);
    setLogSink(nullptr);
}

// One shipped model description with the layout it names.
struct ShippedModel {
    std::string key;  // "vek/101"
    VekDeviceDsp description;
    const cfg_version* layout = nullptr;
    Json asset;  // the description file as shipped
};

struct ShippedTables {
    std::shared_ptr<const Channel_Plans> plans;
    CFG_versions layouts;
    std::vector<ShippedModel> models;  // every loadable amplifier of both flavors, sorted by key
    Json layoutsAsset;                 // the layout table as shipped

    const ShippedModel& model(std::size_t choice) const { return models[choice % models.size()]; }
    // The model of that id in the "vek" folder, else in any folder; null when none.
    const ShippedModel* modelWithId(int deviceId) const;

    static const ShippedTables& get();
};

// Whether every problem is the barcode's. A barcode read from a device that
// fills its whole field (the encoder keeps the field's last byte 0) cannot
// be brought into the field by a clamp without changing the device's
// identity: such settings are refused by the encoder with the reason.
inline bool onlyBarcodeProblems(const std::vector<LimitViolation>& problems)
{
    for (const LimitViolation& p : problems)
        if (p.field.rfind("barcode", 0) != 0)
            return false;
    return true;
}

// The threshold bytes of a layout: every input block's, and the shared
// gthres byte. The DAB and AUX inputs (and every input of a version 5
// device) read their threshold from gthres, while WRITE and SAVE put the
// first input's threshold there and each input's own threshold in its block:
// unless all thresholds agree, a READ after a WRITE shows other thresholds
// and the next WRITE moves these bytes. Left out of the round-trip
// comparisons until the codec settles what a device with differing
// thresholds holds.
std::set<std::size_t> thresholdPositions(const cfg_version& layout);

// Edits `doc` as an edited file would be: `edits` is a JSON Patch (RFC 6902:
// an array of "replace", "add" and "remove" operations, so any field may get
// any value, appear or go; the other operations edit nothing these cannot)
// or a merge patch (RFC 7386, an object: a whole document replaces every key
// it names). False, `doc` partly edited, when an edit does not apply.
// Editing a parsed document keeps a target's executions to the work fuzzed
// where parsing a whole asset each time would take most of them.
bool applyEdits(Json& doc, const Json& edits);

// The source tree's assets (the fuzz targets run from the build tree).
const DirectoryAssetStore& sourceAssets();

// A copy whose shift flags are its own (a plain copy shares them, so that a
// change made through one would show in the shipped description).
VekDeviceDsp ownCopy(const VekDeviceDsp& d);

}  // namespace vek::fuzz
