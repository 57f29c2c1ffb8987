#include "models/dsp_sub_models/dsp_extras.h"

#include "json/record_json.h"

namespace vek {

RemoteDC RemoteDC::fromJson(const Json& j)
{
    RemoteDC r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.availables = json::reqIntList(j, "availables");
    r.value = json::reqInt(j, "value");
    return r;
}

Json RemoteDC::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["availables"] = availables;
    j["value"] = value;
    return j;
}

namespace {

// FastAGC and Monitor share their keys.
template <typename R>
R readSwitch(const Json& j)
{
    R r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.value = json::reqBool(j, "value");
    return r;
}

template <typename R>
Json writeSwitch(const R& r)
{
    Json j;
    j["support"] = r.support;
    j["userChange"] = r.userChange;
    j["value"] = r.value;
    return j;
}

// Plans and Fir share their keys.
template <typename R>
R readChoice(const Json& j)
{
    R r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.availables = json::reqStringList(j, "availables");
    r.value = json::reqInt(j, "value");
    return r;
}

template <typename R>
Json writeChoice(const R& r)
{
    Json j;
    j["support"] = r.support;
    j["userChange"] = r.userChange;
    j["availables"] = r.availables;
    j["value"] = r.value;
    return j;
}

}  // namespace

FastAGC FastAGC::fromJson(const Json& j)
{
    return readSwitch<FastAGC>(j);
}

Json FastAGC::toJson() const
{
    return writeSwitch(*this);
}

Monitor Monitor::fromJson(const Json& j)
{
    return readSwitch<Monitor>(j);
}

Json Monitor::toJson() const
{
    return writeSwitch(*this);
}

AutoTuning AutoTuning::fromJson(const Json& j)
{
    AutoTuning r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.value = json::reqInt(j, "value");
    return r;
}

Json AutoTuning::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["value"] = value;
    return j;
}

ExtrasLte ExtrasLte::fromJson(const Json& j)
{
    ExtrasLte r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.singleSet = json::reqBool(j, "singleSet");
    r.availables = json::reqStringList(j, "availables");
    r.takefrom = json::reqInt(j, "takefrom");
    return r;
}

Json ExtrasLte::toJson() const
{
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["singleSet"] = singleSet;
    j["availables"] = availables;
    j["takefrom"] = takefrom;
    return j;
}

Plans Plans::fromJson(const Json& j)
{
    return readChoice<Plans>(j);
}

Json Plans::toJson() const
{
    return writeChoice(*this);
}

Fir Fir::fromJson(const Json& j)
{
    return readChoice<Fir>(j);
}

Json Fir::toJson() const
{
    return writeChoice(*this);
}

ExtrasThreshold ExtrasThreshold::fromJson(const Json& j)
{
    ExtrasThreshold r;
    r.support = json::reqBool(j, "support");
    r.userChange = json::reqBool(j, "userChange");
    r.singleSet = json::reqBool(j, "singleSet");
    r.min = json::reqInt(j, "min");
    r.max = json::reqInt(j, "max");
    r.value = json::reqInt(j, "value");
    r.step = json::optInt(j, "step");
    return r;
}

Json ExtrasThreshold::toJson() const
{
    // "step" is only ever read from a description; the written form leaves it out.
    Json j;
    j["support"] = support;
    j["userChange"] = userChange;
    j["singleSet"] = singleSet;
    j["min"] = min;
    j["max"] = max;
    j["value"] = value;
    return j;
}

Extras Extras::fromJson(const Json& j)
{
    Extras r;
    r.name = json::reqString(j, "name");
    r.remoteDC = records::reqRecord<RemoteDC>(j, "remoteDC");
    r.fastagc = records::reqRecord<FastAGC>(j, "fastagc");
    r.monitor = records::reqRecord<Monitor>(j, "monitor");
    r.autotuning = records::reqRecord<AutoTuning>(j, "autotuning");
    r.lte = records::reqRecord<ExtrasLte>(j, "lte");
    r.plans = records::reqRecord<Plans>(j, "plans");
    r.fir = records::reqRecord<Fir>(j, "fir");
    r.threshold = records::reqRecord<ExtrasThreshold>(j, "threshold");
    return r;
}

Json Extras::toJson() const
{
    Json j;
    j["name"] = name;
    j["remoteDC"] = remoteDC.toJson();
    j["fastagc"] = fastagc.toJson();
    j["monitor"] = monitor.toJson();
    j["autotuning"] = autotuning.toJson();
    j["lte"] = lte.toJson();
    j["plans"] = plans.toJson();
    j["fir"] = fir.toJson();
    j["threshold"] = threshold.toJson();
    return j;
}

Extras Extras::from(const Extras& other)
{
    return other;  // value records and lists are copied: the copy shares nothing with its source
}

}  // namespace vek
