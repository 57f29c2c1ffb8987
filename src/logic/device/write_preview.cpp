/*
 * Lists what differs between two configuration images as pairs of displayed values. previewWrite()
 * compares the raw bytes, decodes both images into copies of the model, each with its own plan,
 * and passes them to settingChanges(), which walks inputs, filters, outputs and extras in that
 * order. The compare functions turn both sides into PreviewValues and give them to one ChangeList,
 * which keeps the pairs that differ. Settings are thus compared by what the user would see, and
 * the byte count remains as the sign of a difference that no row shows.
 */
#include "logic/device/write_preview.h"

#include "logic/settings/display_texts.h"
#include "logic/settings/slot_tile_summary.h"

#include <algorithm>
#include <optional>

namespace vek {

namespace {

// The value of a filter's field while the filter is not in use.
PreviewValue unused()
{
    return PreviewValue::of("--");
}

// A position outside the list gives "?" instead of reading past the end. The test for a negative
// one comes before the cast, which would turn -1 into a huge index.
std::string optionText(const std::vector<std::string>& options, int position)
{
    return position >= 0 && position < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(position)]
                                                                        : "?";
}

std::string voltageText(const std::vector<int>& volts, int position)
{
    return position >= 0 && position < static_cast<int>(volts.size())
               ? std::to_string(volts[static_cast<std::size_t>(position)]) + "V"
               : "?";
}

// A switch-like attenuation at either end is a switch (ON at its minimum,
// OFF at its maximum); a three-step one is its step, worded by the page; any
// other value is the tiles' text for it.
PreviewValue attenuationValue(const InputAttenuation& att, bool switchLike)
{
    // With min 0 and max 20, a value of 0 is ON, 20 is OFF, and 10 goes on to the text below.
    // Where min and max are equal the result is OFF.
    if (switchLike && (att.value == att.max || att.value == att.min))
        return PreviewValue::onOff(att.value != att.max);
    if (att.type == InputAttenuationType::VALUES4) {
        // `value` counts from `floor`: floor 1 and value 1 give step 2, while floor 1 and value 2
        // give 3, which is no step and shows "?".
        const int step = att.floor + att.value;
        return step >= 0 && step < 3 ? PreviewValue::stepOf(step) : PreviewValue::of("?");
    }
    return PreviewValue::of(attenuationVisualValue(att, Translations::of(AppLocale::en)));
}

// Outputs have no three-step case here, so whatever is not shown as a switch goes straight to its
// text.
PreviewValue attenuationValue(const OutputAttenuation& att, bool switchLike)
{
    if (switchLike && (att.value == att.max || att.value == att.min))
        return PreviewValue::onOff(att.value != att.max);
    return PreviewValue::of(attenuationVisualValue(att));
}

PreviewSetting attenuationSetting(InputAttenuationType type)
{
    switch (type) {
        case InputAttenuationType::ATTEN:
            return PreviewSetting::Attenuation;
        case InputAttenuationType::LEVEL:
            return PreviewSetting::Level;
        default:
            return PreviewSetting::Amplification;
    }
}

PreviewSetting attenuationSetting(OutputAttenuationType type)
{
    switch (type) {
        case OutputAttenuationType::ATTEN:
            return PreviewSetting::Attenuation;
        case OutputAttenuationType::LEVEL:
            return PreviewSetting::Level;
        default:
            return PreviewSetting::Amplification;
    }
}

// Collects the rows for one call of settingChanges(). It holds only a reference, so the vector
// must outlive it; rows stand in the order of the compare() calls.
class ChangeList {
public:
    explicit ChangeList(std::vector<SettingChange>& changes) : changes_(changes) {}

    void compare(PreviewSection section, const std::string& which, PreviewSetting setting, const PreviewValue& before,
                 const PreviewValue& after)
    {
        if (before != after)
            changes_.push_back(SettingChange{section, which, setting, before, after});
    }

private:
    std::vector<SettingChange>& changes_;
};

// A device whose one LTE filter is set in the extras for every input: its
// change is one row of the extras, when every input changes alike.
std::optional<SettingChange> deviceWideLte(const VekDeviceDsp& before, const VekDeviceDsp& after)
{
    if (!after.extras.lte.support || !after.extras.lte.singleSet || after.inputs.size() != before.inputs.size())
        return std::nullopt;
    std::optional<SettingChange> row;
    for (std::size_t i = 0; i < after.inputs.size(); ++i) {
        const PreviewValue a = PreviewValue::of(optionText(before.extras.lte.availables, before.inputs[i].lte.value));
        const PreviewValue b = PreviewValue::of(optionText(after.extras.lte.availables, after.inputs[i].lte.value));
        if (a == b)
            continue;
        // Say the first input goes from "A" to "B", which makes the row, and the second does the
        // same and agrees with it. A third going from "C" to "B" gives up the shared row.
        if (row && (row->before != a || row->after != b))
            return std::nullopt;  // inputs changed differently: each says its own
        row = SettingChange{PreviewSection::Extras, {}, PreviewSetting::Lte, a, b};
    }
    // Also empty when no input changed; compareInput() then compares the LTE values itself and
    // finds them equal too.
    return row;
}

void compareInput(ChangeList& list, const Input& a, const Input& b, const VekDeviceDsp& da, const VekDeviceDsp& db,
                  bool withLte)
{
    const auto compare = [&](PreviewSetting setting, const PreviewValue& before, const PreviewValue& after) {
        list.compare(PreviewSection::Input, b.name, setting, before, after);
    };
    compare(PreviewSetting::Dc, PreviewValue::onOff(a.dc.value), PreviewValue::onOff(b.dc.value));
    // The new type decides for both sides, so the switch rule applies to both or to neither; a
    // Switch against a Text would count as a change by its kind alone.
    const bool switchLike = b.att.type == InputAttenuationType::ONOFF;
    compare(attenuationSetting(b.att.type), attenuationValue(a.att, switchLike), attenuationValue(b.att, switchLike));
    // A missing DAB switch counts as off, and the two sides are compared as soon as one of them
    // has the switch.
    const bool dabA = a.switchdab && a.switchdab->value;
    const bool dabB = b.switchdab && b.switchdab->value;
    if (a.switchdab || b.switchdab)
        compare(PreviewSetting::Dab, PreviewValue::onOff(dabA), PreviewValue::onOff(dabB));
    compare(PreviewSetting::Threshold, PreviewValue::of(thresholdVisualValue(a.thres)),
            PreviewValue::of(thresholdVisualValue(b.thres)));
    // Left out when deviceWideLte() found one row for the whole device, or the same change would
    // be listed twice.
    if (withLte)
        compare(PreviewSetting::Lte, PreviewValue::of(optionText(da.extras.lte.availables, a.lte.value)),
                PreviewValue::of(optionText(db.extras.lte.availables, b.lte.value)));
}

// What one filter shows, field by field; "--" for every field of a filter
// that is not in use.
struct FilterValues {
    PreviewValue enable;
    PreviewValue input = unused();
    PreviewValue channels = unused();
    PreviewValue width = unused();
    PreviewValue frequencyShift = unused();
    PreviewValue levelShift = unused();
};

FilterValues filterValues(const Slot& slot, const VekDeviceDsp& device, const Plan& plan,
                          const std::vector<LookUpTableElement>& table)
{
    FilterValues values;
    values.enable = PreviewValue::onOff(slot.enable);
    // The other fields keep "--" here. Switching a filter on therefore also gives rows from "--"
    // to its input and width, and a change inside a filter that is off on both sides gives none.
    if (!slot.enable)
        return values;
    const SlotTileSummary summary = slotTileSummary(slot, device, plan, table);
    values.input = PreviewValue::of(summary.leading);
    if (!summary.titleLines.empty())
        values.channels = PreviewValue::of(summary.titleLines.front());
    values.width = PreviewValue::widthOf(summary.width);
    // Without flags both shifts stay "--", even for a filter in use.
    if (slot.flags) {
        const Item& f = slot.flags->fshift;
        const Item& l = slot.flags->levshift;
        values.frequencyShift = PreviewValue::of(Slot::getShiftValue(f.min, f.max, f.zero, f.value, 125, "KHz"));
        values.levelShift = PreviewValue::of(Slot::getShiftValue(l.min, l.max, l.zero, l.value, 1, "dB"));
    }
    return values;
}

void compareFilter(ChangeList& list, const FilterValues& a, const FilterValues& b, int id)
{
    // Ids count from 0 and the shown numbers from 1, so id 2 is filter "3".
    const std::string number = std::to_string(id + 1);
    const auto compare = [&](PreviewSetting setting, const PreviewValue& before, const PreviewValue& after) {
        list.compare(PreviewSection::Filter, number, setting, before, after);
    };
    compare(PreviewSetting::Enable, a.enable, b.enable);
    compare(PreviewSetting::FilterInput, a.input, b.input);
    compare(PreviewSetting::Channels, a.channels, b.channels);
    compare(PreviewSetting::Width, a.width, b.width);
    compare(PreviewSetting::FrequencyShift, a.frequencyShift, b.frequencyShift);
    compare(PreviewSetting::LevelShift, a.levelShift, b.levelShift);
}

void compareOutput(ChangeList& list, const Output& a, const Output& b)
{
    const auto compare = [&](PreviewSetting setting, const PreviewValue& before, const PreviewValue& after) {
        list.compare(PreviewSection::Output, b.name, setting, before, after);
    };
    // As with inputs, the new type settles for both sides whether the ends read as ON and OFF.
    const bool switchLike = b.att.type == OutputAttenuationType::ONOFF;
    compare(attenuationSetting(b.att.type), attenuationValue(a.att, switchLike), attenuationValue(b.att, switchLike));
    compare(PreviewSetting::Slope, PreviewValue::of(slopeVisualValue(a.slope)),
            PreviewValue::of(slopeVisualValue(b.slope)));
    compare(PreviewSetting::VhfAttenuation, PreviewValue::of(attenuationVhfVisualValue(a.attvhf)),
            PreviewValue::of(attenuationVhfVisualValue(b.attvhf)));
}

void compareExtras(ChangeList& list, const Extras& a, const Extras& b)
{
    const auto compare = [&](PreviewSetting setting, const PreviewValue& before, const PreviewValue& after) {
        list.compare(PreviewSection::Extras, {}, setting, before, after);
    };
    compare(PreviewSetting::Plan, PreviewValue::of(optionText(a.plans.availables, a.plans.value)),
            PreviewValue::of(optionText(b.plans.availables, b.plans.value)));
    compare(PreviewSetting::RemoteSupply, PreviewValue::of(voltageText(a.remoteDC.availables, a.remoteDC.value)),
            PreviewValue::of(voltageText(b.remoteDC.availables, b.remoteDC.value)));
    compare(PreviewSetting::Threshold, PreviewValue::of(std::to_string(a.threshold.value) + "dBuV"),
            PreviewValue::of(std::to_string(b.threshold.value) + "dBuV"));
    compare(PreviewSetting::FastAgc, PreviewValue::onOff(a.fastagc.value), PreviewValue::onOff(b.fastagc.value));
    compare(PreviewSetting::Monitor, PreviewValue::onOff(a.monitor.value), PreviewValue::onOff(b.monitor.value));
    compare(PreviewSetting::FilterShape, PreviewValue::of(optionText(a.fir.availables, a.fir.value)),
            PreviewValue::of(optionText(b.fir.availables, b.fir.value)));
}

}  // namespace

std::vector<SettingChange> settingChanges(const VekDeviceDsp& before, const Plan& planBefore, const VekDeviceDsp& after,
                                          const Plan& planAfter)
{
    std::vector<SettingChange> changes;
    ChangeList list(changes);

    // Settled before the inputs are walked, because the result decides whether they list LTE
    // themselves. The row itself is added last, behind the other extras.
    const std::optional<SettingChange> lte = deviceWideLte(before, after);
    // Only positions that both sides have are compared, here and for filters and outputs, so no
    // index runs past the shorter list.
    const std::size_t inputs = std::min(before.inputs.size(), after.inputs.size());
    for (std::size_t i = 0; i < inputs; ++i)
        compareInput(list, before.inputs[i], after.inputs[i], before, after, !lte);

    // Built once per plan and reused for the whole bank.
    const std::vector<LookUpTableElement> tableBefore = planBefore.buildLookUpTable();
    const std::vector<LookUpTableElement> tableAfter = planAfter.buildLookUpTable();
    const std::size_t filters = std::min(before.slotBank().size(), after.slotBank().size());
    for (std::size_t i = 0; i < filters; ++i) {
        const Slot& a = before.slotBank()[i];
        const Slot& b = after.slotBank()[i];
        // Each side is read with its own device, plan and table, so a change of plan can alter a
        // filter's shown channels though its slot stayed the same.
        compareFilter(list, filterValues(a, before, planBefore, tableBefore),
                      filterValues(b, after, planAfter, tableAfter), b.id);
    }

    const std::size_t outputs = std::min(before.outputs.size(), after.outputs.size());
    for (std::size_t i = 0; i < outputs; ++i)
        compareOutput(list, before.outputs[i], after.outputs[i]);

    compareExtras(list, before.extras, after.extras);
    if (lte)
        changes.push_back(*lte);
    return changes;
}

WritePreview previewWrite(const ByteImage& device, const ByteImage& next, const VekDeviceDsp& model,
                          const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans)
{
    WritePreview preview;
    // This has to come first: the loop below indexes both images by the device's length.
    if (device.size() != next.size()) {
        preview.unavailable = "the two configurations differ in length";
        preview.gap = WritePreview::Gap::LengthsDiffer;
        return preview;
    }
    // Counts each differing byte for now; the end of the function clears the count once a setting
    // is listed. Three differing bytes with one row end as 0, with no row as 3.
    for (std::size_t i = 0; i < device.size(); ++i)
        if (device[i] != next[i])
            ++preview.otherBytes;
    // Nothing is decoded in this case, so the conflicts and the input names stay empty as well.
    if (preview.otherBytes == 0)
        return preview;  // the same bytes: nothing changes
    if (!plans || plans->plans.empty()) {
        preview.unavailable = "no channel plans to read the configurations with";
        preview.gap = WritePreview::Gap::NoPlans;
        return preview;
    }
    try {
        VekDeviceDsp held = detachedCopy(model);
        VekDeviceDsp written = detachedCopy(model);
        held.setChannelPlans(plans);
        written.setChannelPlans(plans);
        // The plan is picked for each image before decoding, since fromBufferToDevice() needs it
        // and the write may itself switch plans.
        const Plan& planHeld = planOfImage(*plans, layout, device, held);
        const Plan& planWritten = planOfImage(*plans, layout, next, written);
        held.fromBufferToDevice(&device, layout, planHeld);
        written.fromBufferToDevice(&next, layout, planWritten);
        preview.changes = settingChanges(held, planHeld, written, planWritten);
        // Only the settings about to be written are looked at. conflicts[i] is matched to the
        // filter at position i of the bank, and the number given is its id plus 1, as in the rows.
        const auto conflicts = findSlotConflicts(written, &planWritten);
        for (std::size_t i = 0; i < conflicts.size() && i < written.slotBank().size(); ++i)
            if (!conflicts[i].empty())
                preview.conflicts.push_back(FilterConflicts{written.slotBank()[i].id + 1, conflicts[i]});
        for (const Input& input : written.inputs)
            preview.inputNames.push_back(input.name);
    } catch (const std::exception& e) {
        preview.unavailable = std::string("the configurations cannot be read: ") + e.what();
        preview.gap = WritePreview::Gap::Unreadable;
        return preview;
    }
    // Bytes that differ are accounted for by the listed settings; only when
    // none is listed do they need a word of their own.
    if (!preview.changes.empty())
        preview.otherBytes = 0;
    return preview;
}

}  // namespace vek
