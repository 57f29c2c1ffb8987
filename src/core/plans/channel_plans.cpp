#include "core/plans/channel_plans.h"

#include "core/json/record_fields.h"
#include "core/log/debug_console.h"

#include <algorithm>
#include <stdexcept>

namespace vek {
namespace {

const char* const kTag = "channel_plans";

// Channel numbers are shown with at least two digits ("E05"); longer numbers
// keep every digit ("E100").
std::string channelName(const std::string& prefix, int number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return prefix + digits;
}

void appendRun(std::vector<LookUpTableElement>& table, const BandPlan& run)
{
    for (int k = 0; k <= run.upper - run.lower; ++k)
        table.push_back({run.lower + k, channelName(run.prefix, run.floor + k), run.freqStart + run.freqStep * k});
}

// The largest channel index: a version 3 image stores a filter's channel in
// one byte, and 255 there marks a disabled filter.
constexpr long long kLastChannelIndex = 254;

// The screens and the codec address a plan's channel table by position with
// a channel index, so the table numbers its entries contiguously from 0: the
// VHF run from 0, the DAB entry right after it, the UHF run right after that
// (a run may be empty). A plan numbered otherwise would put channels where
// no index finds them, and one with millions of channels would build a
// table of millions of entries on every decode.
void checkNumbering(const Plan& p)
{
    const auto fail = [](const std::string& key, long long found, const std::string& expected) {
        throw JsonSchemaError(key + ": " + std::to_string(found) + " breaks the contiguous channel numbering (" +
                              expected + ")");
    };
    const long long vhfUpper = p.vhf.upper;
    const long long dab = p.dab.index;
    const long long uhfLower = p.uhf.lower;
    const long long uhfUpper = p.uhf.upper;
    if (p.vhf.lower != 0)
        fail("vhf.lower", p.vhf.lower, "the VHF run starts at index 0");
    if (vhfUpper < -1)
        fail("vhf.upper", vhfUpper, "at least vhf.lower - 1, for an empty run");
    if (dab != vhfUpper + 1)
        fail("dab.index", dab, "vhf.upper + 1 = " + std::to_string(vhfUpper + 1));
    if (uhfLower != dab + 1)
        fail("uhf.lower", uhfLower, "dab.index + 1 = " + std::to_string(dab + 1));
    if (uhfUpper < uhfLower - 1 || uhfUpper > kLastChannelIndex)
        fail("uhf.upper", uhfUpper,
             "from uhf.lower - 1 to " + std::to_string(kLastChannelIndex) + ", the last index an image byte holds");
}

const records::Fields<BandPlan>& bandFields()
{
    static const records::Fields<BandPlan> fields{
        records::field("floor", &BandPlan::floor),       records::field("freqStart", &BandPlan::freqStart),
        records::field("freqStep", &BandPlan::freqStep), records::field("lower", &BandPlan::lower),
        records::field("prefix", &BandPlan::prefix),     records::field("upper", &BandPlan::upper),
    };
    return fields;
}

const records::Fields<dabPlan>& dabFields()
{
    static const records::Fields<dabPlan> fields{
        records::field("index", &dabPlan::index),
        records::field("values", &dabPlan::values),
    };
    return fields;
}

const records::Fields<ltePlan>& lteFields()
{
    static const records::Fields<ltePlan> fields{
        records::field("index4G", &ltePlan::index4G),
        records::field("index5G", &ltePlan::index5G),
    };
    return fields;
}

const records::Fields<Plan>& planFields()
{
    static const records::Fields<Plan> fields{
        records::field("id", &Plan::id),   records::field("name", &Plan::name), records::field("dab", &Plan::dab),
        records::field("uhf", &Plan::uhf), records::field("vhf", &Plan::vhf),   records::field("lte", &Plan::lte),
    };
    return fields;
}

// Each plan is decoded as it stands, without first checking that it is an
// object: a plan of another JSON type fails on its first key.
std::vector<Plan> readPlans(const Json& obj, const char* key)
{
    return json::list<Plan>(obj, key, [](const Json& e) { return Plan::fromJson(e); });
}

const records::Fields<Channel_Plans>& tableFields()
{
    static const records::Fields<Channel_Plans> fields{
        records::custom("plans", &Channel_Plans::plans, readPlans),
    };
    return fields;
}

}  // namespace

// ---- BandPlan ----

BandPlan BandPlan::fromJson(const Json& j)
{
    return records::readFields(j, bandFields());
}

Json BandPlan::toJson() const
{
    return records::writeFields(*this, bandFields());
}

// ---- dabPlan ----

dabPlan dabPlan::fromJson(const Json& j)
{
    dabPlan p = records::readFields(j, dabFields());
    // Every user of the DAB entry reads both band edges; a plan without them
    // would make each of those reads go past the list.
    if (p.values.size() < 2)
        throw JsonSchemaError("values: expected at least two numbers (lower and upper DAB band edge), found " +
                              std::to_string(p.values.size()));
    return p;
}

Json dabPlan::toJson() const
{
    return records::writeFields(*this, dabFields());
}

double dabPlan::width() const
{
    if (values.size() < 2)
        return 0;
    return values[1] - values[0];
}

// ---- ltePlan ----

ltePlan ltePlan::fromJson(const Json& j)
{
    return records::readFields(j, lteFields());
}

Json ltePlan::toJson() const
{
    return records::writeFields(*this, lteFields());
}

// ---- Plan ----

Plan Plan::fromJson(const Json& j)
{
    Plan p = records::readFields(j, planFields());
    checkNumbering(p);
    return p;
}

Json Plan::toJson() const
{
    return records::writeFields(*this, planFields());
}

int Plan::getLteIndex(const std::string& option) const
{
    if (option == "4G")
        return lte.index4G;
    if (option == "5G")
        return lte.index5G;
    return uhf.upper;
}

std::vector<LookUpTableElement> Plan::buildLookUpTable() const
{
    logInfo("Plan.buildLookUpTable", kTag);
    std::vector<LookUpTableElement> table;
    const int vhfCount = vhf.upper - vhf.lower + 1;
    const int uhfCount = uhf.upper - uhf.lower + 1;
    table.reserve(static_cast<std::size_t>(std::max(vhfCount, 0) + 1 + std::max(uhfCount, 0)));
    appendRun(table, vhf);
    table.push_back({dab.index, "DAB", dab.width() / 2});
    appendRun(table, uhf);
    return table;
}

// ---- Channel_Plans ----

Channel_Plans Channel_Plans::fromJson(const Json& j)
{
    return records::readFields(j, tableFields());
}

Json Channel_Plans::toJson() const
{
    return records::writeFields(*this, tableFields());
}

Channel_Plans Channel_Plans::getFromJsonAsset(const AssetStore& assets)
{
    const Json doc = JsonHelper::getJsonFromAssets(assets, kAssetPath);
    if (logEnabled(LogLevel::Debug))  // the whole table: the --verbose trail
        logDebug(std::string("Channel_Plans.getFromJsonAsset -> file: ") + doc.dump(), kTag);
    try {
        return fromJson(doc);
    } catch (const JsonSchemaError& e) {
        throw JsonSchemaError(std::string(kAssetPath) + ": " + e.what());
    }
}

const Plan& Channel_Plans::getPlan(int i) const
{
    if (plans.empty())
        throw std::out_of_range("the channel plan table is empty");
    if (i < 0 || static_cast<std::size_t>(i) >= plans.size())
        return plans.front();
    return plans[static_cast<std::size_t>(i)];
}

}  // namespace vek
