#include "core/models/dsp_sub_models/dsp_extras.h"

#include "core/json/record_fields.h"

namespace vek {
namespace {

const records::Fields<ExtrasLte>& lteFields()
{
    static const records::Fields<ExtrasLte> fields{
        records::field("support", &ExtrasLte::support),     records::field("userChange", &ExtrasLte::userChange),
        records::field("singleSet", &ExtrasLte::singleSet), records::field("availables", &ExtrasLte::availables),
        records::field("takefrom", &ExtrasLte::takefrom),
    };
    return fields;
}

// RemoteDC, Plans and Fir share their keys (the offered values are volts or
// names).
template <typename R>
const records::Fields<R>& choiceFields()
{
    static const records::Fields<R> fields{
        records::field("support", &R::support),
        records::field("userChange", &R::userChange),
        records::field("availables", &R::availables),
        records::field("value", &R::value),
    };
    return fields;
}

const records::Fields<ExtrasThreshold>& thresholdFields()
{
    // "step" is only ever read from a description; the written form leaves it out.
    static const records::Fields<ExtrasThreshold> fields{
        records::field("support", &ExtrasThreshold::support),
        records::field("userChange", &ExtrasThreshold::userChange),
        records::field("singleSet", &ExtrasThreshold::singleSet),
        records::field("min", &ExtrasThreshold::min),
        records::field("max", &ExtrasThreshold::max),
        records::field("value", &ExtrasThreshold::value),
        records::field("step", &ExtrasThreshold::step).readOnly(),
    };
    return fields;
}

const records::Fields<Extras>& extrasFields()
{
    static const records::Fields<Extras> fields{
        records::field("name", &Extras::name),
        records::field("remoteDC", &Extras::remoteDC),
        records::field("fastagc", &Extras::fastagc),
        records::field("monitor", &Extras::monitor),
        records::field("autotuning", &Extras::autotuning),
        records::field("lte", &Extras::lte),
        records::field("plans", &Extras::plans),
        records::field("fir", &Extras::fir),
        records::field("threshold", &Extras::threshold),
    };
    return fields;
}

}  // namespace

RemoteDC RemoteDC::fromJson(const Json& j)
{
    return records::readFields(j, choiceFields<RemoteDC>());
}

Json RemoteDC::toJson() const
{
    return records::writeFields(*this, choiceFields<RemoteDC>());
}

FastAGC FastAGC::fromJson(const Json& j)
{
    return records::readFields(j, records::switchFields<FastAGC>());
}

Json FastAGC::toJson() const
{
    return records::writeFields(*this, records::switchFields<FastAGC>());
}

Monitor Monitor::fromJson(const Json& j)
{
    return records::readFields(j, records::switchFields<Monitor>());
}

Json Monitor::toJson() const
{
    return records::writeFields(*this, records::switchFields<Monitor>());
}

AutoTuning AutoTuning::fromJson(const Json& j)
{
    return records::readFields(j, records::switchFields<AutoTuning>());
}

Json AutoTuning::toJson() const
{
    return records::writeFields(*this, records::switchFields<AutoTuning>());
}

ExtrasLte ExtrasLte::fromJson(const Json& j)
{
    return records::readFields(j, lteFields());
}

Json ExtrasLte::toJson() const
{
    return records::writeFields(*this, lteFields());
}

Plans Plans::fromJson(const Json& j)
{
    return records::readFields(j, choiceFields<Plans>());
}

Json Plans::toJson() const
{
    return records::writeFields(*this, choiceFields<Plans>());
}

Fir Fir::fromJson(const Json& j)
{
    return records::readFields(j, choiceFields<Fir>());
}

Json Fir::toJson() const
{
    return records::writeFields(*this, choiceFields<Fir>());
}

ExtrasThreshold ExtrasThreshold::fromJson(const Json& j)
{
    return records::readFields(j, thresholdFields());
}

Json ExtrasThreshold::toJson() const
{
    return records::writeFields(*this, thresholdFields());
}

Extras Extras::fromJson(const Json& j)
{
    return records::readFields(j, extrasFields());
}

Json Extras::toJson() const
{
    return records::writeFields(*this, extrasFields());
}

Extras Extras::from(const Extras& other)
{
    return other;  // value records and lists are copied: the copy shares nothing with its source
}

}  // namespace vek
