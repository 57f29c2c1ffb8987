#include "models/dsp_sub_models/dsp_slot.h"

#include "json/record_json.h"

namespace vek {

Item Item::fromJson(const Json& j)
{
    Item r;
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.zero = json::reqInt(j, "zero");
    r.value = json::reqInt(j, "value");
    return r;
}

Json Item::toJson() const
{
    Json j;
    j["min"] = min;
    j["max"] = max;
    j["zero"] = zero;
    j["value"] = value;
    return j;
}

Flags Flags::fromJson(const Json& j)
{
    Flags r;
    r.bwshift = records::reqRecord<Item>(j, "bwshift");
    r.fshift = records::reqRecord<Item>(j, "fshift");
    r.levshift = records::reqRecord<Item>(j, "levshift");
    return r;
}

Json Flags::toJson() const
{
    Json j;
    j["bwshift"] = bwshift.toJson();
    j["fshift"] = fshift.toJson();
    j["levshift"] = levshift.toJson();
    return j;
}

Slot Slot::fromJson(const Json& j)
{
    Slot r;
    r.id = json::reqInt(j, "id");
    r.enable = json::reqBool(j, "enable");
    r.inNum = json::reqInt(j, "inNum");
    r.inIndex = json::reqInt(j, "inIndex");
    r.outIndex = json::reqInt(j, "outIndex");
    r.bandIndex = json::reqInt(j, "bandIndex");
    r.overlap = json::optBool(j, "overlap");
    if (auto flags = records::optRecord<Flags>(j, "flags"))
        r.flags = std::make_shared<Flags>(*flags);
    return r;
}

Json Slot::toJson() const
{
    Json j;
    j["id"] = id;
    j["enable"] = enable;
    j["inNum"] = inNum;
    j["inIndex"] = inIndex;
    j["outIndex"] = outIndex;
    j["bandIndex"] = bandIndex;
    j["overlap"] = json::orNull(overlap);
    j["flags"] = flags ? flags->toJson() : Json(nullptr);
    return j;
}

Slot Slot::from(const Slot& other)
{
    Slot copy;
    copy.id = other.id;
    copy.enable = other.enable;
    copy.inNum = other.inNum;
    copy.inIndex = other.inIndex;
    copy.outIndex = other.outIndex;
    copy.bandIndex = other.bandIndex;
    copy.flags = other.flags;  // the filter editor adjusts the shifts of the slot itself
    return copy;
}

bool Slot::operator==(const Slot& other) const
{
    const bool sameFlags = (!flags && !other.flags) || (flags && other.flags && *flags == *other.flags);
    return id == other.id && enable == other.enable && inNum == other.inNum && inIndex == other.inIndex &&
           outIndex == other.outIndex && bandIndex == other.bandIndex && overlap == other.overlap && sameFlags;
}

}  // namespace vek
