#include "core/models/description_limits.h"

#include "core/models/image_access.h"
#include "core/models/model_label.h"
#include "core/models/vek_device_dsp.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace vek {

namespace {

constexpr long long kByteMax = 255;
constexpr long long kFirstPlan = 0;
constexpr long long kWordMax = 65535;

// The last position of a list of options, or the byte's range when the
// model offers no list.
long long lastOption(std::size_t options)
{
    // Three options give 2, for the range 0..2; no options give 255. The test also prevents an
    // empty list from producing -1.
    return options > 0 ? static_cast<long long>(options) - 1 : kByteMax;
}

const char* groupWord(LimitGroup group)
{
    switch (group) {
        case LimitGroup::input:
            return "input";
        case LimitGroup::output:
            return "output";
        case LimitGroup::filter:
            return "filter";
        case LimitGroup::device:
            break;
    }
    return "";
}

// A limited field and whose it is; its name ("input 0 VHF/UHF:
// attenuation") is put together only when a value is reported: most values
// are within limits.
class FieldLabel {
public:
    FieldLabel(LimitField field) : field_(field) {}
    FieldLabel(LimitGroup group, std::size_t index, const std::string* groupName, LimitField field)
        : group_(group), index_(index), groupName_(groupName), field_(field)
    {
    }
    std::string text() const
    {
        if (group_ == LimitGroup::device)
            return englishName(field_);
        std::string name = std::string(groupWord(group_)) + " " + std::to_string(index_);
        if (groupName_)
            name += " " + *groupName_;
        return name + ": " + englishName(field_);
    }
    LimitViolation outside(long long value, long long min, long long max) const
    {
        return {text(), value, min, max, field_, group_, index_, groupName_ ? *groupName_ : std::string()};
    }

private:
    LimitGroup group_ = LimitGroup::device;
    std::size_t index_ = 0;
    const std::string* groupName_ = nullptr;
    LimitField field_;
};

// Walks every limited value the image carries, handing `visit` the field's
// label, a reference to the value, its range and, where a value outside the
// range has a meaning of its own, the value that keeps it (otherwise a clamp
// takes the nearest limit). `Device` is VekDeviceDsp or
// const VekDeviceDsp, so that checking and clamping share one list of rules.
template <typename Device, typename Visit>
void forEachLimitedValue(Device& d, const VekDeviceDsp& model, const Plan& plan, std::size_t planCount, Visit&& visit)
{
    auto& info = d.info;
    visit(LimitField::hardwareRelease, info.hw, 0, kByteMax);
    visit(LimitField::firmwareRelease, info.fw, 0, kByteMax);
    visit(LimitField::serialNumber, info.serial, 0, kWordMax);
    visit(LimitField::userPassword, info.psw_usr, 0, kWordMax);
    visit(LimitField::globalPassword, info.psw_gbl, 0, kWordMax);

    const std::size_t inputs = std::min(d.inputs.size(), model.inputs.size());
    for (std::size_t k = 0; k < inputs; ++k) {
        auto& in = d.inputs[k];
        const Input& limits = model.inputs[k];
        const auto name = [&](LimitField field) { return FieldLabel(LimitGroup::input, k, &limits.name, field); };
        visit(name(LimitField::lteFilter), in.lte.value, 0, lastOption(model.extras.lte.availables.size()));
        if (limits.thres.min <= limits.thres.max)
            visit(name(LimitField::threshold), in.thres.value, limits.thres.min, limits.thres.max);
        if (limits.att.min <= limits.att.max)
            visit(name(LimitField::attenuation), in.att.value, limits.att.min, limits.att.max);
    }

    const std::size_t outputs = std::min(d.outputs.size(), model.outputs.size());
    for (std::size_t j = 0; j < outputs; ++j) {
        auto& out = d.outputs[j];
        const Output& limits = model.outputs[j];
        const auto name = [&](LimitField field) { return FieldLabel(LimitGroup::output, j, &limits.name, field); };
        if (limits.att.min <= limits.att.max)
            visit(name(LimitField::attenuation), out.att.value, limits.att.min, limits.att.max);
        if (limits.slope.min <= limits.slope.max)
            visit(name(LimitField::slope), out.slope.value, limits.slope.min, limits.slope.max);
        if (limits.attvhf.min <= limits.attvhf.max)
            visit(name(LimitField::vhfAttenuation), out.attvhf.value, limits.attvhf.min, limits.attvhf.max);
    }

    auto& x = d.extras;
    const Extras& xl = model.extras;
    std::size_t plans = planCount;
    if (!xl.plans.availables.empty())
        plans = std::min(plans, xl.plans.availables.size());
    // A plan number outside the table selects the first plan wherever it is
    // used (an image with such a byte is decoded with it, Channel_Plans::getPlan
    // falls back to it): that is where a clamp puts it too. Moved to the last
    // plan instead, the filters read as channels of the first plan would be
    // written as channels of another, on other frequencies.
    const bool inTable = x.plans.value >= 0 && static_cast<std::size_t>(x.plans.value) < planCount;
    visit(LimitField::channelPlan, x.plans.value, 0, plans > 0 ? static_cast<long long>(plans) - 1 : 0,
          inTable ? std::nullopt : std::optional<long long>(kFirstPlan));
    visit(LimitField::filterShape, x.fir.value, 0, lastOption(xl.fir.availables.size()));
    visit(LimitField::tuningMode, x.autotuning.value, 0, kByteMax);
    visit(LimitField::remoteDcSupply, x.remoteDC.value, 0, lastOption(xl.remoteDC.availables.size()));

    // Channel indexes count the plan's whole table: VHF, the DAB entry, UHF.
    const long long lastChannel = std::max<long long>(plan.uhf.upper, plan.dab.index);
    const long long lastInput = static_cast<long long>(model.inputs.size()) - 1;
    const long long lastWidth = static_cast<long long>(model.slotAvailableBands.size()) - 1;
    const std::size_t slots = std::min(d.slots.size(), model.slots.size());
    for (std::size_t k = 0; k < slots; ++k) {
        auto& s = d.slots[k];
        const Slot& limits = model.slots[k];
        const auto name = [k](LimitField field) { return FieldLabel(LimitGroup::filter, k, nullptr, field); };
        visit(name(LimitField::filterInput), s.inNum, 0, std::max<long long>(lastInput, 0));
        visit(name(LimitField::inputChannel), s.inIndex, 0, lastChannel);
        visit(name(LimitField::outputChannel), s.outIndex, 0, lastChannel);
        visit(name(LimitField::width), s.bandIndex, 0, std::max<long long>(lastWidth, 0));
        if (s.flags && limits.flags) {
            // The flag record may be shared with an editor's copy; a clamp
            // changes what both see, which is what a clamp is for.
            auto& f = *s.flags;
            const Flags& fl = *limits.flags;
            visit(name(LimitField::bandwidthShift), f.bwshift.value, fl.bwshift.min, fl.bwshift.max);
            visit(name(LimitField::frequencyShift), f.fshift.value, fl.fshift.min, fl.fshift.max);
            visit(name(LimitField::levelShift), f.levshift.value, fl.levshift.min, fl.levshift.max);
        }
    }
}

void barcodeProblems(const VekDeviceDsp& d, const cfg_version& layout, std::vector<LimitViolation>& out)
{
    if (!layout.barcode)
        return;
    // The field ends with a 0 byte: it holds nbytes - 1 characters. A barcode
    // read from a device shows that last byte as a blank, which is kept.
    const std::vector<std::uint32_t> codes = characterCodes(d.info.barcode);
    const long long room = std::max(layout.barcode->nbytes - 1, 0);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const long long code = codes[i];
        if (static_cast<long long>(i) >= room && code != ' ') {
            out.push_back(FieldLabel(LimitField::barcodeLength).outside(static_cast<long long>(codes.size()), 0, room));
            break;
        }
        if (code < 1 || code > kByteMax) {
            LimitViolation bad = FieldLabel(LimitField::barcodeCharacter).outside(code, 1, kByteMax);
            bad.index = i + 1;
            bad.field += " " + std::to_string(bad.index);
            out.push_back(std::move(bad));
            break;
        }
    }
}

}  // namespace

const char* englishName(LimitField field)
{
    switch (field) {
        case LimitField::hardwareRelease:
            return "hardware release";
        case LimitField::firmwareRelease:
            return "firmware release";
        case LimitField::serialNumber:
            return "serial number";
        case LimitField::userPassword:
            return "user password";
        case LimitField::globalPassword:
            return "global password";
        case LimitField::lteFilter:
            return "LTE filter";
        case LimitField::threshold:
            return "threshold";
        case LimitField::attenuation:
            return "attenuation";
        case LimitField::slope:
            return "slope";
        case LimitField::vhfAttenuation:
            return "VHF attenuation";
        case LimitField::channelPlan:
            return "channel plan";
        case LimitField::filterShape:
            return "filter shape";
        case LimitField::tuningMode:
            return "tuning mode";
        case LimitField::remoteDcSupply:
            return "remote DC supply";
        case LimitField::filterInput:
            return "input";
        case LimitField::inputChannel:
            return "input channel";
        case LimitField::outputChannel:
            return "output channel";
        case LimitField::width:
            return "width";
        case LimitField::bandwidthShift:
            return "bandwidth shift";
        case LimitField::frequencyShift:
            return "frequency shift";
        case LimitField::levelShift:
            return "level shift";
        case LimitField::barcodeLength:
            return "barcode: length";
        case LimitField::barcodeCharacter:
            return "barcode: character";
    }
    return "value";
}

std::string LimitViolation::text() const
{
    // A serial number of 70000 reads "serial number 70000 (allowed 0..65535)".
    return field + " " + std::to_string(value) + " (allowed " + std::to_string(min) + ".." + std::to_string(max) + ")";
}

std::vector<LimitViolation> limitViolations(const VekDeviceDsp& device, const VekDeviceDsp& model,
                                            const cfg_version& layout, const Plan& plan, std::size_t planCount)
{
    std::vector<LimitViolation> out;
    forEachLimitedValue(device, model, plan, planCount,
                        [&](const FieldLabel& field, const int& value, long long min, long long max,
                            std::optional<long long> = std::nullopt) {
                            if (value < min || value > max)
                                out.push_back(field.outside(value, min, max));
                        });
    barcodeProblems(device, layout, out);
    return out;
}

std::vector<LimitViolation> clampToLimits(VekDeviceDsp& device, const VekDeviceDsp& model, const cfg_version& layout,
                                          const Plan& plan, std::size_t planCount)
{
    std::vector<LimitViolation> changed;
    forEachLimitedValue(device, model, plan, planCount,
                        [&](const FieldLabel& field, int& value, long long min, long long max,
                            std::optional<long long> outside = std::nullopt) {
                            if (value >= min && value <= max)
                                return;
                            changed.push_back(field.outside(value, min, max));
                            value = static_cast<int>(outside ? *outside : std::clamp<long long>(value, min, max));
                        });
    return changed;
}

std::vector<std::string> shapeProblems(const VekDeviceDsp& candidate, const VekDeviceDsp& model)
{
    std::vector<std::string> out;
    // The model by its name; the candidate's own name is what is being checked.
    const std::string modelName = modelLabel(model.name, model.deviceId);
    const auto count = [&](const char* what, std::size_t has, std::size_t needs) {
        if (has != needs)
            out.push_back("it lists " + std::to_string(has) + " " + what + "; " + modelName + " has " +
                          std::to_string(needs));
    };
    if (candidate.deviceId != model.deviceId)
        out.push_back("it describes model " + std::to_string(candidate.deviceId) + ", not " + modelName);
    if (candidate.cfgversion != model.cfgversion)
        out.push_back("it names the image layout \"" + candidate.cfgversion + "\"; " + modelName + " uses \"" +
                      model.cfgversion + "\"");
    count("inputs", candidate.inputs.size(), model.inputs.size());
    for (std::size_t k = 0; k < std::min(candidate.inputs.size(), model.inputs.size()); ++k) {
        const Input& in = candidate.inputs[k];
        const Input& m = model.inputs[k];
        if (in.id != m.id || in.name != m.name)
            out.push_back("input " + std::to_string(k) + " is \"" + in.name + "\" (id " + std::to_string(in.id) +
                          "); the model's input " + std::to_string(k) + " is \"" + m.name + "\" (id " +
                          std::to_string(m.id) + ")");
        if (in.switchdab.has_value() != m.switchdab.has_value())
            out.push_back("input " + std::to_string(k) + " \"" + in.name + "\" " + (m.switchdab ? "lacks" : "has") +
                          " the DAB switch");
    }
    count("outputs", candidate.outputs.size(), model.outputs.size());
    for (std::size_t j = 0; j < std::min(candidate.outputs.size(), model.outputs.size()); ++j)
        if (candidate.outputs[j].id != model.outputs[j].id || candidate.outputs[j].name != model.outputs[j].name)
            out.push_back("output " + std::to_string(j) + " is \"" + candidate.outputs[j].name +
                          "\"; the model's is \"" + model.outputs[j].name + "\"");
    count("filters", candidate.slots.size(), model.slots.size());
    for (std::size_t k = 0; k < std::min(candidate.slots.size(), model.slots.size()); ++k) {
        const Slot& s = candidate.slots[k];
        if (s.id != model.slots[k].id)
            out.push_back("filter " + std::to_string(k) + " has the id " + std::to_string(s.id));
        if (static_cast<bool>(s.flags) != static_cast<bool>(model.slots[k].flags))
            out.push_back("filter " + std::to_string(k) + (model.slots[k].flags ? " lacks" : " has") +
                          " shift settings");
    }
    if (candidate.slotAvailableBands != model.slotAvailableBands)
        out.push_back("its filter widths differ from the model's");
    if (candidate.freqOffset != model.freqOffset)
        out.push_back("its frequency offset differs from the model's");
    if (candidate.newLib.support != model.newLib.support || candidate.newLib.slotdab != model.newLib.slotdab ||
        candidate.newLib.inWithDab != model.newLib.inWithDab)
        out.push_back("its firmware library settings (newLib) differ from the model's");
    return out;
}

std::string listProblems(const std::vector<std::string>& problems)
{
    // The line break goes in front of each entry but the first, so the text has no trailing break
    // and an empty list gives an empty string.
    std::string text;
    for (const std::string& p : problems) {
        if (!text.empty())
            text += "\n";
        text += "- " + p;
    }
    return text;
}

// Turns each violation into its text first and leaves the layout to the overload above, so both
// kinds of list look the same.
std::string listProblems(const std::vector<LimitViolation>& violations)
{
    std::vector<std::string> texts;
    texts.reserve(violations.size());
    for (const LimitViolation& v : violations)
        texts.push_back(v.text());
    return listProblems(texts);
}

}  // namespace vek
