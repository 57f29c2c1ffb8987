#include "device/write_preview.h"

#include "i18n/locale_settings.h"
#include "settings/display_texts.h"
#include "settings/slot_tile_summary.h"

#include <algorithm>
#include <optional>

namespace vek {

namespace {

// The value text of a filter that is not in use.
constexpr const char* kUnused = "--";

std::string onOff(bool on)
{
    return on ? "ON" : "OFF";
}

// "ATTEN: " -> "ATTEN"
std::string label(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == ':'))
        text.pop_back();
    return text;
}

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

class ChangeList {
public:
    explicit ChangeList(std::vector<SettingChange>& changes) : changes_(changes) {}

    void compare(const std::string& section, const std::string& setting, const std::string& before,
                 const std::string& after)
    {
        if (before != after)
            changes_.push_back(SettingChange{section, setting, before, after});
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
        const std::string a = optionText(before.extras.lte.availables, before.inputs[i].lte.value);
        const std::string b = optionText(after.extras.lte.availables, after.inputs[i].lte.value);
        if (a == b)
            continue;
        if (row && (row->before != a || row->after != b))
            return std::nullopt;  // inputs changed differently: each says its own
        row = SettingChange{t().extras(), "LTE", a, b};
    }
    return row;
}

void compareInput(ChangeList& list, const Input& a, const Input& b, const VekDeviceDsp& da, const VekDeviceDsp& db,
                  bool withLte)
{
    const std::string section = t().input() + " " + b.name;
    list.compare(section, "DC", onOff(a.dc.value), onOff(b.dc.value));
    list.compare(section, label(attenuationLabel(b.att)), attenuationVisualValue(a.att), attenuationVisualValue(b.att));
    const bool dabA = a.switchdab && a.switchdab->value;
    const bool dabB = b.switchdab && b.switchdab->value;
    if (a.switchdab || b.switchdab)
        list.compare(section, "DAB", onOff(dabA), onOff(dabB));
    list.compare(section, t().thres(), thresholdVisualValue(a.thres), thresholdVisualValue(b.thres));
    if (withLte)
        list.compare(section, "LTE", optionText(da.extras.lte.availables, a.lte.value),
                     optionText(db.extras.lte.availables, b.lte.value));
}

// What one filter shows, field by field; "--" for every field of a filter
// that is not in use.
struct FilterTexts {
    std::string enable;
    std::string input = kUnused;
    std::string channels = kUnused;
    std::string width = kUnused;
    std::string frequencyShift = kUnused;
    std::string levelShift = kUnused;
};

FilterTexts filterTexts(const Slot& slot, const VekDeviceDsp& device, const Plan& plan,
                        const std::vector<LookUpTableElement>& table)
{
    FilterTexts texts;
    texts.enable = onOff(slot.enable);
    if (!slot.enable)
        return texts;
    const SlotTileSummary summary = slotTileSummary(slot, device, plan, table);
    texts.input = summary.leading;
    if (!summary.titleLines.empty())
        texts.channels = summary.titleLines.front();
    texts.width = summary.subtitle.rfind("BW: ", 0) == 0 ? summary.subtitle.substr(4) : summary.subtitle;
    if (slot.flags) {
        const Item& f = slot.flags->fshift;
        const Item& l = slot.flags->levshift;
        texts.frequencyShift = Slot::getShiftValue(f.min, f.max, f.zero, f.value, 125, "KHz");
        texts.levelShift = Slot::getShiftValue(l.min, l.max, l.zero, l.value, 1, "dB");
    }
    return texts;
}

void compareFilter(ChangeList& list, const FilterTexts& a, const FilterTexts& b, int id)
{
    const std::string section = t().slot() + " " + std::to_string(id + 1);
    list.compare(section, t().enable(), a.enable, b.enable);
    list.compare(section, t().input(), a.input, b.input);
    list.compare(section, "CH", a.channels, b.channels);
    list.compare(section, "BW", a.width, b.width);
    list.compare(section, "FREQ ADJ", a.frequencyShift, b.frequencyShift);
    list.compare(section, "LEV ADJ", a.levelShift, b.levelShift);
}

void compareOutput(ChangeList& list, const Output& a, const Output& b)
{
    const std::string section = t().output() + " " + b.name;
    list.compare(section, label(attenuationHeader(b.att)), attenuationVisualValue(a.att),
                 attenuationVisualValue(b.att));
    list.compare(section, t().slope(), slopeVisualValue(a.slope), slopeVisualValue(b.slope));
    list.compare(section, t().vhfatt(), attenuationVhfVisualValue(a.attvhf), attenuationVhfVisualValue(b.attvhf));
}

void compareExtras(ChangeList& list, const Extras& a, const Extras& b)
{
    const std::string section = t().extras();
    list.compare(section, t().plan(), optionText(a.plans.availables, a.plans.value),
                 optionText(b.plans.availables, b.plans.value));
    list.compare(section, t().remotesupp(), voltageText(a.remoteDC.availables, a.remoteDC.value),
                 voltageText(b.remoteDC.availables, b.remoteDC.value));
    list.compare(section, t().thres(), std::to_string(a.threshold.value) + "dBuV",
                 std::to_string(b.threshold.value) + "dBuV");
    list.compare(section, t().fastagc(), onOff(a.fastagc.value), onOff(b.fastagc.value));
    list.compare(section, "MONITOR", onOff(a.monitor.value), onOff(b.monitor.value));
    list.compare(section, t().filtershape(), optionText(a.fir.availables, a.fir.value),
                 optionText(b.fir.availables, b.fir.value));
}

}  // namespace

std::vector<SettingChange> settingChanges(const VekDeviceDsp& before, const Plan& planBefore, const VekDeviceDsp& after,
                                          const Plan& planAfter)
{
    std::vector<SettingChange> changes;
    ChangeList list(changes);

    const std::optional<SettingChange> lte = deviceWideLte(before, after);
    const std::size_t inputs = std::min(before.inputs.size(), after.inputs.size());
    for (std::size_t i = 0; i < inputs; ++i)
        compareInput(list, before.inputs[i], after.inputs[i], before, after, !lte);

    const std::vector<LookUpTableElement> tableBefore = planBefore.buildLookUpTable();
    const std::vector<LookUpTableElement> tableAfter = planAfter.buildLookUpTable();
    const std::size_t filters = std::min(before.slotBank().size(), after.slotBank().size());
    for (std::size_t i = 0; i < filters; ++i) {
        const Slot& a = before.slotBank()[i];
        const Slot& b = after.slotBank()[i];
        compareFilter(list, filterTexts(a, before, planBefore, tableBefore),
                      filterTexts(b, after, planAfter, tableAfter), b.id);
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
    if (device.size() != next.size()) {
        preview.unavailable = "the two configurations differ in length";
        return preview;
    }
    for (std::size_t i = 0; i < device.size(); ++i)
        if (device[i] != next[i])
            ++preview.otherBytes;
    if (preview.otherBytes == 0)
        return preview;  // the same bytes: nothing changes
    if (!plans || plans->plans.empty()) {
        preview.unavailable = "no channel plans to read the configurations with";
        return preview;
    }
    try {
        VekDeviceDsp held = detachedCopy(model);
        VekDeviceDsp written = detachedCopy(model);
        held.setChannelPlans(plans);
        written.setChannelPlans(plans);
        const Plan& planHeld = planOfImage(*plans, layout, device, held);
        const Plan& planWritten = planOfImage(*plans, layout, next, written);
        held.fromBufferToDevice(&device, layout, planHeld);
        written.fromBufferToDevice(&next, layout, planWritten);
        preview.changes = settingChanges(held, planHeld, written, planWritten);
        const auto conflicts = findSlotConflicts(written, &planWritten);
        for (std::size_t i = 0; i < conflicts.size() && i < written.slotBank().size(); ++i)
            if (!conflicts[i].empty())
                preview.conflicts.push_back(FilterConflicts{written.slotBank()[i].id + 1, conflicts[i]});
        for (const Input& input : written.inputs)
            preview.inputNames.push_back(input.name);
    } catch (const std::exception& e) {
        preview.unavailable = std::string("the configurations cannot be read: ") + e.what();
        return preview;
    }
    // Bytes that differ are accounted for by the listed settings; only when
    // none is listed do they need a word of their own.
    if (!preview.changes.empty())
        preview.otherBytes = 0;
    return preview;
}

}  // namespace vek
