#include "core/models/dsp_sub_models/dsp_slot.h"

#include "core/json/record_fields.h"

namespace vek {

namespace {

const records::Fields<Item>& itemFields()
{
    static const records::Fields<Item> fields{
        records::field("min", &Item::min),
        records::field("max", &Item::max),
        records::field("zero", &Item::zero),
        records::field("value", &Item::value),
    };
    return fields;
}

const records::Fields<Flags>& flagsFields()
{
    static const records::Fields<Flags> fields{
        records::field("bwshift", &Flags::bwshift),
        records::field("fshift", &Flags::fshift),
        records::field("levshift", &Flags::levshift),
    };
    return fields;
}

const records::Fields<Slot>& slotFields()
{
    static const records::Fields<Slot> fields{
        records::field("id", &Slot::id),
        records::field("enable", &Slot::enable),
        records::field("inNum", &Slot::inNum),
        records::field("inIndex", &Slot::inIndex),
        records::field("outIndex", &Slot::outIndex),
        records::field("bandIndex", &Slot::bandIndex),
        records::field("overlap", &Slot::overlap),
        records::field("flags", &Slot::flags),
    };
    return fields;
}

}  // namespace

Item Item::fromJson(const Json& j)
{
    return records::readFields(j, itemFields());
}

Json Item::toJson() const
{
    return records::writeFields(*this, itemFields());
}

Flags Flags::fromJson(const Json& j)
{
    return records::readFields(j, flagsFields());
}

Json Flags::toJson() const
{
    return records::writeFields(*this, flagsFields());
}

Slot Slot::fromJson(const Json& j)
{
    return records::readFields(j, slotFields());
}

Json Slot::toJson() const
{
    return records::writeFields(*this, slotFields());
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
