#include "report/config_report.h"

#include "models/slot_conflicts.h"

#include "models/vek_device_dsp.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vek {

namespace {

const char* const kNone = "\xE2\x80\x94";  // an em dash: the device has no such setting
const char* const kNotRead = "not read";

std::string decimal(double value)
{
    if (!std::isfinite(value))
        return "?";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 1000.0) / 1000.0);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string dateText(const CalendarDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string onOff(bool on)
{
    return on ? "On" : "Off";
}

// A release as the settings screen shows it: two digits as "major.minor"
// (12 -> "1.2"), one digit as a minor release (5 -> "0.5").
std::string releaseText(int release)
{
    if (release == 0)
        return kNotRead;
    const std::string digits = std::to_string(std::abs(release));
    const std::string sign = release < 0 ? "-" : "";
    if (digits.size() == 1)
        return sign + "0." + digits;
    return sign + digits.substr(0, 1) + "." + digits.substr(1, 1);
}

template <typename Value>
std::string choiceAt(const std::vector<Value>& choices, int position, const std::string& suffix = {})
{
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return "option " + std::to_string(position);
    const Value& v = choices[static_cast<std::size_t>(position)];
    if constexpr (std::is_same_v<Value, std::string>)
        return v + suffix;
    else
        return std::to_string(v) + suffix;
}

// Printable characters only: a barcode read from a device may end in zeros.
std::string printable(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    }
    const auto last = out.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : out.substr(0, last + 1);
}

std::string inputTypeText(InputType type)
{
    switch (type) {
        case InputType::VHF:
            return "VHF";
        case InputType::UHF:
            return "UHF";
        case InputType::VHFUHF:
            return "VHF/UHF";
        case InputType::BAND:
            return "Band";
        case InputType::SAT:
            return "SAT";
        case InputType::UNDEFINED:
            break;
    }
    return kNone;
}

// An attenuation of `value` dB: "-6 dB", and "0 dB" rather than "-0 dB".
std::string minusDb(int value)
{
    return value == 0 ? std::string("0 dB") : "-" + std::to_string(value) + " dB";
}

std::string dbuv(int value)
{
    return std::to_string(value) + " dB\xC2\xB5V";
}

std::string onOffLevel(int value, int min, int max)
{
    if (value == max)
        return "Off";
    if (value == min)
        return "On";
    return "?";
}

// Gain and attenuation as the settings screen reads them.
std::string gainText(const InputAttenuation& att)
{
    switch (att.type) {
        case InputAttenuationType::ONOFF:
            return onOffLevel(att.value, att.min, att.max);
        case InputAttenuationType::ATTEN:
            return minusDb(att.floor + att.value);
        case InputAttenuationType::AMPLIF:
            return "+" + std::to_string(att.floor + att.max - att.value) + " dB";
        case InputAttenuationType::LEVEL:
            return dbuv(att.floor + att.max - att.value);
        case InputAttenuationType::VALUES4: {
            static const char* const kSteps[] = {"High", "Mid", "Off"};
            const int position = att.floor + att.value;
            return position >= 0 && position < 3 ? kSteps[position] : "?";
        }
    }
    return "?";
}

std::string gainText(const OutputAttenuation& att)
{
    switch (att.type) {
        case OutputAttenuationType::ONOFF:
            return onOffLevel(att.value, att.min, att.max);
        case OutputAttenuationType::ATTEN:
            return minusDb(att.value);
        case OutputAttenuationType::AMPLIF:
            return "+" + std::to_string(att.floor + att.max - att.value) + " dB";
        case OutputAttenuationType::LEVEL:
            return dbuv(att.floor + att.max - att.value);
    }
    return "?";
}

// ---- filters ----

class ChannelTexts {
public:
    explicit ChannelTexts(const Plan& plan) : plan_(plan), table_(plan.buildLookUpTable()) {}

    // "E21 (474.0 MHz)", "E21-E23 (482.0 MHz)" for a filter `extra`
    // channels wider, "DAB (174.0-240.0 MHz)".
    std::string channel(int index, int extra) const
    {
        const LookUpTableElement* first = at(index);
        if (!first)
            return "channel " + std::to_string(index) + " (not in plan " + plan_.name + ")";
        if (index == plan_.dab.index && extra == 0) {
            if (plan_.dab.values.size() >= 2)
                return first->name + " (" + decimal(plan_.dab.values[0]) + "-" + decimal(plan_.dab.values[1]) + " MHz)";
            return first->name;
        }
        if (extra <= 0)
            return first->name + " (" + decimal(first->frequency) + " MHz)";
        const LookUpTableElement* last = at(index + extra);
        const double centre = first->frequency + stepAt(index) / 2.0 * extra;
        return first->name + "-" + (last ? last->name : std::string("?")) + " (" + decimal(centre) + " MHz)";
    }

    std::string width(const Slot& slot, const VekDeviceDsp& device) const
    {
        std::string text;
        if (slot.inIndex == plan_.dab.index && slot.bandIndex == 0) {
            text = decimal(plan_.dab.width()) + " MHz";
        } else {
            text = std::to_string(stepAt(slot.inIndex) * (slot.bandIndex + 1)) + " MHz";
            const auto& muxes = device.slotAvailableBands;
            if (slot.bandIndex >= 0 && slot.bandIndex < static_cast<int>(muxes.size())) {
                const int count = muxes[static_cast<std::size_t>(slot.bandIndex)];
                text += " (" + std::to_string(count) + (count == 1 ? " mux)" : " muxes)");
            }
        }
        // The newest images also carry the filter's shape: told when it is
        // not the standard one.
        if (device.cfgversion == "versione5" && slot.flags && slot.flags->bwshift.value != slot.flags->bwshift.zero) {
            const Item& bw = slot.flags->bwshift;
            try {
                text += ", " + Slot::getShiftValueString(bw.min, bw.max, bw.value);
            } catch (const std::exception&) {
                // a shape outside the known steps: the width alone says enough
            }
        }
        return text;
    }

private:
    const LookUpTableElement* at(int index) const
    {
        if (index < 0 || index >= static_cast<int>(table_.size()))
            return nullptr;
        return &table_[static_cast<std::size_t>(index)];
    }
    int stepAt(int index) const { return index < plan_.dab.index ? plan_.vhf.freqStep : plan_.uhf.freqStep; }

    const Plan& plan_;
    std::vector<LookUpTableElement> table_;
};

std::string inputName(const VekDeviceDsp& device, int position)
{
    if (position < 0 || position >= static_cast<int>(device.inputs.size()))
        return "input " + std::to_string(position);
    return device.inputs[static_cast<std::size_t>(position)].name;
}

ReportTable inputsTable(const VekDeviceDsp& device)
{
    ReportTable table;
    table.title = "Inputs";
    table.columns = {"Input", "Type", "Gain / attenuation", "Threshold", "LTE filter", "DC supply"};
    table.emptyText = "This model has no programmable input.";
    for (const Input& input : device.inputs) {
        if (!input.support)
            continue;
        std::string type = inputTypeText(input.type);
        if (input.switchdab && input.switchdab->support)
            type += ", DAB " + onOff(input.switchdab->value);
        table.rows.push_back({
            input.name,
            type,
            input.att.support ? gainText(input.att) : kNone,
            input.thres.support ? dbuv(input.thres.value) : kNone,
            input.lte.support ? choiceAt(device.extras.lte.availables, input.lte.value) : kNone,
            input.dc.support ? onOff(input.dc.value) : kNone,
        });
        table.flagged.push_back(false);
    }
    return table;
}

// What a conflicting filter conflicts with, naming the other filters by
// their numbers ("same channel as #3").
std::string conflictText(const std::vector<SlotConflict>& conflicts)
{
    const auto numbers = [](const std::vector<int>& ids) {
        std::string text;
        for (int id : ids)
            text += (text.empty() ? "#" : ", #") + std::to_string(id + 1);
        return text;
    };
    std::string text;
    for (const SlotConflict& c : conflicts) {
        std::string one;
        switch (c.kind) {
            case SlotConflictKind::SameOutputChannel:
                one = "same channel as " + numbers(c.others);
                break;
            case SlotConflictKind::VhfFilterWithDab:
                one = "VHF while DAB filter " + numbers(c.others) + " is in use";
                break;
            case SlotConflictKind::DabFilterWithVhf:
                one = "DAB with VHF filters " + numbers(c.others);
                break;
            case SlotConflictKind::DabInputSwitchOn:
                one = "the DAB switch is on";
                break;
        }
        text += (text.empty() ? "" : "; ") + one;
    }
    return text.empty() ? "conflict" : text;
}

ReportTable filtersTable(const VekDeviceDsp& device, const Plan& plan)
{
    const auto conflicts = findSlotConflicts(device, &plan);
    const ChannelTexts channels(plan);
    ReportTable table;
    table.columns = {"#", "Input", "Receives", "Sends on", "Width", "Conflict"};
    table.emptyText = "No filter in use.";
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        const Slot& slot = device.slots[i];
        if (!slot.enable)
            continue;
        const bool conflict = slot.overlap.value_or(false);
        table.rows.push_back({
            std::to_string(slot.id + 1),
            inputName(device, slot.inNum),
            channels.channel(slot.inIndex, slot.bandIndex),
            channels.channel(slot.outIndex, slot.bandIndex),
            channels.width(slot, device),
            conflict ? conflictText(conflicts[i]) : "",
        });
        table.flagged.push_back(conflict);
    }
    if (!table.rows.empty())
        table.chart = buildChannelChart(device, plan);
    table.title =
        "Filters (" + std::to_string(table.rows.size()) + " of " + std::to_string(device.slots.size()) + " in use)";
    return table;
}

ReportTable outputsTable(const VekDeviceDsp& device)
{
    ReportTable table;
    table.title = "Outputs";
    table.columns = {"Output", "Level / attenuation", "Slope", "VHF attenuation"};
    table.emptyText = "This model has no programmable output.";
    for (const Output& output : device.outputs) {
        table.rows.push_back({
            output.name,
            output.att.support ? gainText(output.att) : kNone,
            output.slope.support ? minusDb(output.slope.value) : kNone,
            output.attvhf.support ? minusDb(output.attvhf.value) : kNone,
        });
        table.flagged.push_back(false);
    }
    return table;
}

ReportTable extrasTable(const VekDeviceDsp& device, const Plan& plan)
{
    const Extras& x = device.extras;
    ReportTable table;
    table.title = "Extras";
    table.columns = {"Setting", "Value"};
    table.emptyText = "This model has no device-wide settings.";
    auto add = [&table](std::string label, std::string value) {
        table.rows.push_back({std::move(label), std::move(value)});
        table.flagged.push_back(false);
    };
    add("Channel plan", x.plans.support ? choiceAt(x.plans.availables, x.plans.value) : plan.name);
    if (x.remoteDC.support)
        add("Remote DC supply", choiceAt(x.remoteDC.availables, x.remoteDC.value, " V"));
    if (x.lte.support) {
        const int from = x.lte.takefrom;
        const bool known = from >= 0 && from < static_cast<int>(device.inputs.size());
        add("LTE filter",
            known ? choiceAt(x.lte.availables, device.inputs[static_cast<std::size_t>(from)].lte.value) : "?");
    }
    if (x.threshold.support)
        add("Threshold", dbuv(x.threshold.value));
    if (x.fastagc.support)
        add("Fast AGC", onOff(x.fastagc.value));
    if (x.monitor.support)
        add("Monitor", onOff(x.monitor.value));
    if (x.autotuning.support)
        add("Auto tuning", std::to_string(x.autotuning.value));
    if (x.fir.support)
        add("Filter shape", choiceAt(x.fir.availables, x.fir.value));
    return table;
}

}  // namespace

std::string ConfigReport::plainText() const
{
    std::string text = titleLine + "\n";
    for (const auto& [label, value] : identity)
        text += label + ": " + value + "\n";
    for (const ReportTable& table : tables) {
        text += table.title + "\n";
        for (const std::string& column : table.columns)
            text += column + "\n";
        if (table.rows.empty())
            text += table.emptyText + "\n";
        for (const auto& row : table.rows)
            for (const std::string& cell : row)
                text += cell + "\n";
    }
    for (const std::string& note : notes)
        text += note + "\n";
    return text + footer + "\n";
}

ConfigReport buildConfigReport(const std::string& recordName, const VekDeviceDsp* description,
                               const Channel_Plans* plans, const CalendarDate& date,
                               const std::vector<std::string>& planSources)
{
    ConfigReport report;
    // A document handed to a customer names the model and the unit.
    report.titleLine = "Configuration report \u2014 " + recordName;
    if (description && description->info.serial != 0)
        report.titleLine += " \u2014 SN " + std::to_string(description->info.serial);
    report.footer = "Configuration report made on " + dateText(date) + ".";
    if (!description || !plans || plans->plans.empty()) {
        report.identity.push_back({"Report date", dateText(date)});
        return report;
    }

    // Conflicts are worked out on a copy: the report never changes the settings.
    VekDeviceDsp device = *description;
    device.setChannelPlans(std::shared_ptr<const Channel_Plans>(std::shared_ptr<const void>(), plans));
    device.checkSlotsOverlap();
    const Plan& plan = plans->getPlan(device.extras.plans.value);

    const Info& info = device.info;
    report.identity.push_back({"Model", device.name + " (model " + std::to_string(device.deviceId) + ")"});
    report.identity.push_back({"Serial number", info.serial == 0 ? kNotRead : std::to_string(info.serial)});
    const std::string barcode = printable(info.barcode);
    if (!barcode.empty() && barcode.find('?') == std::string::npos)
        report.identity.push_back({"Barcode", barcode});
    report.identity.push_back({"Hardware release", releaseText(info.hw)});
    report.identity.push_back({"Firmware release", releaseText(info.fw)});
    report.identity.push_back({"Channel plan", plan.name});
    report.identity.push_back({"Report date", dateText(date)});

    report.tables.push_back(inputsTable(device));
    report.tables.push_back(filtersTable(device, plan));
    report.tables.push_back(outputsTable(device));
    report.tables.push_back(extrasTable(device, plan));

    if (!planSources.empty()) {
        std::string sources;
        for (const std::string& source : planSources)
            sources += (sources.empty() ? "" : "; ") + source;
        report.notes.push_back("The filters were planned from the transmitters the inputs receive: " + sources + ".");
    }
    if (info.hw == 0 && info.fw == 0)
        report.notes.push_back(
            "The releases and the serial number are known once the settings have been read from "
            "the device; these settings were not read from one.");
    for (const ReportTable& table : report.tables) {
        for (const bool flagged : table.flagged) {
            if (flagged) {
                report.notes.push_back(
                    "A filter with an entry in the Conflict column conflicts with what it names: it sends on "
                    "the same channel as another filter, or on a VHF channel while DAB takes the VHF band.");
                return report;
            }
        }
    }
    return report;
}

}  // namespace vek
