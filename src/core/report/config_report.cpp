/*
 * Turns one device description into a report made of plain text cells, which a later writer only
 * has to lay out. buildConfigReport copies the description, ties the copy to the channel plans,
 * refreshes its overlap marks and then calls one builder per table. The builders lean on small
 * formatters that put a dash for a setting the device lacks and a question mark or a numbered text
 * for a value outside its known range. ChannelTexts turns channel indexes into names and
 * frequencies for the filter table. Rows and their attention flags grow together, and those flags
 * decide at the end whether the conflict note is added.
 */
#include "core/report/config_report.h"

#include "core/models/slot_conflicts.h"
#include "core/models/vek_device_dsp.h"
#include "core/report/report_words.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vek {

namespace {

// Spelled as UTF-8 bytes, so the text does not depend on the encoding the compiler assumes for the
// source.
const char* const kNone = "\xE2\x80\x94";  // an em dash: the device has no such setting

// Rounds to three decimals and keeps at least one: 474 gives "474.0" and 177.5 stays "177.5".
std::string decimal(double value)
{
    // to_chars would write "inf" or "nan", and the code below would then add ".0" to it.
    if (!std::isfinite(value))
        return "?";
    // The shortest form of a double takes far fewer than 64 characters, so the result code is not
    // looked at. to_chars ignores the locale, which keeps the decimal sign a point in each report
    // language.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 1000.0) / 1000.0);
    std::string text(buffer, result.ptr);
    // Text with an exponent, such as "1e+20", is left alone because ".0" after it would not be a
    // number.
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

std::string onOff(bool on, const ReportWords& w)
{
    return on ? w.on : w.off;
}

// A release as the settings screen shows it: two digits as "major.minor"
// (12 -> "1.2"), one digit as a minor release (5 -> "0.5").
std::string releaseText(int release, const ReportWords& w)
{
    // Zero means the device reported no release, so it must be caught before the one-digit case
    // would print it as "0.0".
    if (release == 0)
        return w.not_read;
    // The sign is split off so that the digit count and the positions below see digits only: -12
    // gives "-1.2".
    const std::string digits = std::to_string(std::abs(release));
    const std::string sign = release < 0 ? "-" : "";
    if (digits.size() == 1)
        return sign + "0." + digits;
    return sign + digits.substr(0, 1) + "." + digits.substr(1, 1);
}

// Looks up a setting stored as a position in its list of choices. A position outside the list
// gives the numbered option text without the suffix, so an unexpected value still shows in the
// report. With the choices 12 and 18 and the suffix " V", position 1 reads "18 V".
template <typename Value>
std::string choiceAt(const ReportWords& w, const std::vector<Value>& choices, int position,
                     const std::string& suffix = {})
{
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return fill(w.option, {std::to_string(position)});
    const Value& v = choices[static_cast<std::size_t>(position)];
    // The test has to be made at compile time, since std::to_string has no overload for a string
    // and the other branch would not compile.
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
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, fall below 0x20 and be dropped from names and notes.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    }
    // Trailing blanks go as well, so text made only of blanks or control characters comes back
    // empty, which callers take as "leave this out". Leading blanks stay.
    const auto last = out.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : out.substr(0, last + 1);
}

std::string inputTypeText(InputType type, const ReportWords& w)
{
    switch (type) {
        case InputType::VHF:
            return "VHF";
        case InputType::UHF:
            return "UHF";
        case InputType::VHFUHF:
            return "VHF/UHF";
        case InputType::BAND:
            return w.band;
        case InputType::SAT:
            return "SAT";
        // Leaves the switch for the dash below, as does a value that matches no enumerator.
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

// The unit's micro sign is written as its two UTF-8 bytes.
std::string dbuv(int value)
{
    return std::to_string(value) + " dB\xC2\xB5V";
}

// The setting is an attenuation with two positions, so the maximum reads as off and the minimum as
// on. The maximum is tested first: when both limits are equal, the text is off. A value between
// them gives "?".
std::string onOffLevel(int value, int min, int max, const ReportWords& w)
{
    if (value == max)
        return w.off;
    if (value == min)
        return w.on;
    return "?";
}

// Gain and attenuation as the settings screen reads them.
std::string gainText(const InputAttenuation& att, const ReportWords& w)
{
    switch (att.type) {
        case InputAttenuationType::ONOFF:
            return onOffLevel(att.value, att.min, att.max, w);
        case InputAttenuationType::ATTEN:
            return minusDb(att.floor + att.value);
        case InputAttenuationType::AMPLIF:
            // The stored value counts down from the maximum, so a larger value means less gain.
            // With floor 10, max 20 and value 5 the text is "+25 dB".
            return "+" + std::to_string(att.floor + att.max - att.value) + " dB";
        case InputAttenuationType::LEVEL:
            // Counts down in the same way as the gain above, but as an output level in dBµV.
            return dbuv(att.floor + att.max - att.value);
        case InputAttenuationType::VALUES4: {
            // Pointers avoid copying the three words. The position is floor plus value and is
            // checked against the array before use: 0 is high, 1 is mid, 2 is off.
            const std::string* const steps[] = {&w.high, &w.mid, &w.off};
            const int position = att.floor + att.value;
            return position >= 0 && position < 3 ? *steps[position] : "?";
        }
    }
    return "?";
}

// Same reading as for inputs, over the types an output can have. Values again count down from
// floor plus max for gain and level.
std::string gainText(const OutputAttenuation& att, const ReportWords& w)
{
    switch (att.type) {
        case OutputAttenuationType::ONOFF:
            return onOffLevel(att.value, att.min, att.max, w);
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
    // Keeps references to the plan and the words, so both must outlive this object. The channel
    // table is built once here because buildLookUpTable makes a new one on each call, and every
    // filter row needs several lookups.
    ChannelTexts(const Plan& plan, const ReportWords& words)
        : plan_(plan), words_(words), table_(plan.buildLookUpTable())
    {
    }

    // "E21 (474.0 MHz)", "E21-E23 (482.0 MHz)" for a filter `extra`
    // channels wider, "DAB (174.0-240.0 MHz)".
    std::string channel(int index, int extra) const
    {
        const LookUpTableElement* first = at(index);
        // An index outside the table is named by its number and the plan, so the reader can tell
        // which raster failed to hold it.
        if (!first)
            return fill(words_.channel_n, {std::to_string(index), plan_.name});
        // The table's frequency for the DAB entry is half the band's width, not a channel centre:
        // edges 174 and 240 give 33. The band edges are printed instead, or the name alone when
        // the plan lacks them.
        if (index == plan_.dab.index && extra == 0) {
            if (plan_.dab.values.size() >= 2)
                return first->name + " (" + decimal(plan_.dab.values[0]) + "-" + decimal(plan_.dab.values[1]) + " MHz)";
            return first->name;
        }
        if (extra <= 0)
            return first->name + " (" + decimal(first->frequency) + " MHz)";
        const LookUpTableElement* last = at(index + extra);
        // Each extra channel moves the centre up by half a step: from 474 MHz with a step of 8,
        // one extra channel gives 478. Dividing by 2.0 keeps the half when the step is odd, as 7
        // gives 3.5.
        const double centre = first->frequency + stepAt(index) / 2.0 * extra;
        // A filter that runs past the end of the table still gets its first name and centre, with
        // "?" for the last channel.
        return first->name + "-" + (last ? last->name : std::string("?")) + " (" + decimal(centre) + " MHz)";
    }

    // bandIndex counts the channels beyond the first, so a step of 8 and a bandIndex of 2 give "24
    // MHz". The DAB entry at bandIndex 0 takes the width of its band from the plan instead.
    std::string width(const Slot& slot, const VekDeviceDsp& device) const
    {
        std::string text;
        if (slot.inIndex == plan_.dab.index && slot.bandIndex == 0) {
            text = decimal(plan_.dab.width()) + " MHz";
        } else {
            text = std::to_string(stepAt(slot.inIndex) * (slot.bandIndex + 1)) + " MHz";
            // The device lists a mux count for each bandIndex. Without an entry for this one the
            // count is left out and the width stands alone.
            const auto& muxes = device.slotAvailableBands;
            if (slot.bandIndex >= 0 && slot.bandIndex < static_cast<int>(muxes.size())) {
                const int count = muxes[static_cast<std::size_t>(slot.bandIndex)];
                text += " (" + fill(count == 1 ? words_.mux : words_.muxes, {std::to_string(count)}) + ")";
            }
        }
        // The newest images also carry the filter's shape: told when it is
        // not the standard one.
        if (device.cfgversion == "versione5" && slot.flags && slot.flags->bwshift.value != slot.flags->bwshift.zero) {
            const Item& bw = slot.flags->bwshift;
            try {
                // If the call throws, nothing has been appended yet, so the text still holds the
                // plain width.
                text += ", " + Slot::getShiftValueString(bw.min, bw.max, bw.value);
            } catch (const std::exception&) {
                // a shape outside the known steps: the width alone says enough
            }
        }
        return text;
    }

private:
    // Uses the channel index as a table position, which holds because Plan::fromJson refuses a
    // plan not numbered contiguously from 0. Returns null outside the table, and the pointer lasts
    // as long as this object.
    const LookUpTableElement* at(int index) const
    {
        if (index < 0 || index >= static_cast<int>(table_.size()))
            return nullptr;
        return &table_[static_cast<std::size_t>(index)];
    }
    // Indexes below the DAB entry belong to the VHF run; the DAB entry itself and all above it
    // take the UHF spacing.
    int stepAt(int index) const { return index < plan_.dab.index ? plan_.vhf.freqStep : plan_.uhf.freqStep; }

    const Plan& plan_;
    const ReportWords& words_;
    std::vector<LookUpTableElement> table_;
};

// A filter may refer to an input position the device does not have; it is then named by that
// number rather than read past the list.
std::string inputName(const VekDeviceDsp& device, int position, const ReportWords& w)
{
    if (position < 0 || position >= static_cast<int>(device.inputs.size()))
        return fill(w.input_n, {std::to_string(position)});
    return device.inputs[static_cast<std::size_t>(position)].name;
}

// Lists the supported inputs only, so a row's position in the table need not match the input's
// position in the device.
ReportTable inputsTable(const VekDeviceDsp& device, const ReportWords& w)
{
    ReportTable table;
    table.title = w.inputs;
    table.columns = {w.input, w.type, w.gain, w.threshold, w.lte, w.dc};
    table.emptyText = w.no_input;
    for (const Input& input : device.inputs) {
        if (!input.support)
            continue;
        std::string type = inputTypeText(input.type, w);
        if (input.switchdab && input.switchdab->support)
            type += ", DAB " + onOff(input.switchdab->value, w);
        // The LTE cell combines two places: the input holds a position, and the list of choices it
        // points into is kept once in the device's extras.
        table.rows.push_back({
            input.name,
            type,
            input.att.support ? gainText(input.att, w) : kNone,
            input.thres.support ? dbuv(input.thres.value) : kNone,
            input.lte.support ? choiceAt(w, device.extras.lte.availables, input.lte.value) : kNone,
            input.dc.support ? onOff(input.dc.value, w) : kNone,
        });
        // One flag per row, pushed together with it, so that flagged[i] speaks of rows[i]. Inputs
        // have no conflicts to mark.
        table.flagged.push_back(false);
    }
    return table;
}

// What a conflicting filter conflicts with, naming the other filters by
// their numbers ("same channel as #3").
std::string conflictText(const std::vector<SlotConflict>& conflicts, const ReportWords& w)
{
    // Filter ids count from 0 and the table shows them from 1, so {2, 4} reads "#3, #5".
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
                one = fill(w.same_channel, {numbers(c.others)});
                break;
            case SlotConflictKind::VhfFilterWithDab:
                one = fill(w.vhf_with_dab, {numbers(c.others)});
                break;
            case SlotConflictKind::DabFilterWithVhf:
                one = fill(w.dab_with_vhf, {numbers(c.others)});
                break;
            case SlotConflictKind::DabInputSwitchOn:
                one = w.dab_switch_on;
                break;
        }
        text += (text.empty() ? "" : "; ") + one;
    }
    // A filter can be marked as overlapping while no particular conflict is listed for it; the
    // cell then says so in a general word instead of staying blank.
    return text.empty() ? w.conflict_word : text;
}

// Lists the enabled filters. Relies on the overlap marks being current, so buildConfigReport runs
// checkSlotsOverlap before this.
ReportTable filtersTable(const VekDeviceDsp& device, const Plan& plan, const ReportWords& w)
{
    // Holds its entries by slot position, so it must be read with the loop's index and not with
    // the row number, which falls behind as soon as a disabled filter is skipped.
    const auto conflicts = findSlotConflicts(device, &plan);
    const ChannelTexts channels(plan, w);
    ReportTable table;
    table.columns = {"#", w.input, w.receives, w.sends, w.width, w.conflict};
    table.emptyText = w.no_filter;
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        const Slot& slot = device.slots[i];
        if (!slot.enable)
            continue;
        // An overlap mark that was never set counts as no conflict.
        const bool conflict = slot.overlap.value_or(false);
        table.rows.push_back({
            std::to_string(slot.id + 1),
            inputName(device, slot.inNum, w),
            channels.channel(slot.inIndex, slot.bandIndex),
            channels.channel(slot.outIndex, slot.bandIndex),
            channels.width(slot, device),
            conflict ? conflictText(conflicts[i], w) : "",
        });
        table.flagged.push_back(conflict);
    }
    // Without an enabled filter there is nothing to draw, and the table shows its empty text
    // alone.
    if (!table.rows.empty()) {
        table.chart = buildChannelChart(device, plan);
        table.chartLegend = {w.legend_sent, w.legend_received, w.legend_conflict, w.legend_lte};
    }
    // Set after the loop because it tells how many filters are in use out of all the slots: 5 rows
    // from 32 slots pass "5" and "32".
    table.title = fill(w.filters, {std::to_string(table.rows.size()), std::to_string(device.slots.size())});
    return table;
}

ReportTable outputsTable(const VekDeviceDsp& device, const ReportWords& w)
{
    ReportTable table;
    table.title = w.outputs;
    table.columns = {w.output, w.level, w.slope, w.vhf_att};
    table.emptyText = w.no_output;
    for (const Output& output : device.outputs) {
        table.rows.push_back({
            output.name,
            output.att.support ? gainText(output.att, w) : kNone,
            output.slope.support ? minusDb(output.slope.value) : kNone,
            output.attvhf.support ? minusDb(output.attvhf.value) : kNone,
        });
        table.flagged.push_back(false);
    }
    return table;
}

// Lists only the extras the device supports, except for the channel plan and its row, which are
// there for every device.
ReportTable extrasTable(const VekDeviceDsp& device, const Plan& plan, const ReportWords& w)
{
    const Extras& x = device.extras;
    ReportTable table;
    table.title = w.extras;
    table.columns = {w.setting, w.value};
    table.emptyText = w.no_extras;
    // Adds a row and its flag in one step, so the two lists cannot drift apart.
    auto add = [&table](std::string label, std::string value) {
        table.rows.push_back({std::move(label), std::move(value)});
        table.flagged.push_back(false);
    };
    // A device without a plan setting still works to some plan, so the name of the one used for
    // this report is given.
    add(w.channel_plan, x.plans.support ? choiceAt(w, x.plans.availables, x.plans.value) : plan.name);
    if (x.remoteDC.support)
        add(w.remote_dc, choiceAt(w, x.remoteDC.availables, x.remoteDC.value, " V"));
    if (x.lte.support) {
        // The LTE extra holds no value of its own to show: takefrom names the input whose setting
        // stands for the device. A position outside the inputs gives "?".
        const int from = x.lte.takefrom;
        const bool known = from >= 0 && from < static_cast<int>(device.inputs.size());
        add(w.lte,
            known ? choiceAt(w, x.lte.availables, device.inputs[static_cast<std::size_t>(from)].lte.value) : "?");
    }
    if (x.threshold.support)
        add(w.threshold, dbuv(x.threshold.value));
    if (x.fastagc.support)
        add(w.fast_agc, onOff(x.fastagc.value, w));
    if (x.monitor.support)
        add(w.monitor, onOff(x.monitor.value, w));
    if (x.autotuning.support)
        add(w.auto_tuning, std::to_string(x.autotuning.value));
    if (x.fir.support)
        add(w.filter_shape, choiceAt(w, x.fir.availables, x.fir.value));
    return table;
}

}  // namespace

// Writes the parts from top to bottom, title first and footer last, with each cell on its own
// line. A table without rows still gives its title and column names, followed by its empty text.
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

// Builds the short report when the description or the plans are missing, else the full one. The
// pointers are only read during the call and the result holds text of its own, so the caller may
// release both afterwards.
ConfigReport buildConfigReport(const std::string& recordName, const VekDeviceDsp* description,
                               const Channel_Plans* plans, const CalendarDate& date,
                               const std::vector<std::string>& planSources, const ReportWords& w,
                               const ReportDetails& details)
{
    ConfigReport report;
    // A document handed to a customer names the model and the unit.
    report.titleLine = w.title + " \u2014 " + recordName;
    // Needs the description but not the plans, so a short report can carry the serial number too.
    if (description && description->info.serial != 0)
        report.titleLine += " \u2014 SN " + std::to_string(description->info.serial);
    report.footer = fill(w.footer, {dateText(date)});
    // A lambda because the short and the full report both need these lines, at different points of
    // the identity list. Fields are tested after cleaning, so one holding only blanks adds no
    // line.
    const auto addDetails = [&report, &details, &w] {
        const std::pair<const std::string*, const std::string*> fields[] = {
            {&w.installer, &details.installer},
            {&w.company, &details.company},
            {&w.site, &details.site},
            {&w.customer, &details.customer},
        };
        for (const auto& [label, value] : fields)
            if (!printable(*value).empty())
                report.identity.push_back({*label, printable(*value)});
    };
    const auto addNotes = [&report, &details, &w] {
        std::string notes;
        // Line breaks and tabs become blanks before printable runs, which would otherwise drop
        // them and join the words on either side.
        for (const char c : details.notes)
            notes += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
        if (!printable(notes).empty())
            report.notes.insert(report.notes.begin(), fill(w.notes, {printable(notes)}));
    };
    // An empty plan table must stop here as well, since getPlan throws on it further down.
    if (!description || !plans || plans->plans.empty()) {
        report.identity.push_back({w.date, dateText(date)});
        addDetails();
        addNotes();
        return report;
    }

    // Conflicts are worked out on a copy: the report never changes the settings.
    VekDeviceDsp device = *description;
    // An aliasing pointer with an empty owner: it points at the caller's plans without ever
    // deleting them. The copy must therefore not outlive the plans, which holds as it ends with
    // this function.
    device.setChannelPlans(std::shared_ptr<const Channel_Plans>(std::shared_ptr<const void>(), plans));
    // Comes after setChannelPlans, so that the check has the plans at hand, and before the tables,
    // which read the marks it leaves on the slots.
    device.checkSlotsOverlap();
    // A stored plan number outside the list falls back to the first plan, and the whole report
    // then uses that one.
    const Plan& plan = plans->getPlan(device.extras.plans.value);

    const Info& info = device.info;
    report.identity.push_back({w.model, fill(w.model_value, {device.name, std::to_string(device.deviceId)})});
    report.identity.push_back({w.serial, info.serial == 0 ? w.not_read : std::to_string(info.serial)});
    const std::string barcode = printable(info.barcode);
    // A barcode with a question mark in it is treated as not properly read and left out.
    if (!barcode.empty() && barcode.find('?') == std::string::npos)
        report.identity.push_back({w.barcode, barcode});
    report.identity.push_back({w.hardware, releaseText(info.hw, w)});
    report.identity.push_back({w.firmware, releaseText(info.fw, w)});
    report.identity.push_back({w.channel_plan, plan.name});
    report.identity.push_back({w.date, dateText(date)});
    addDetails();

    report.tables.push_back(inputsTable(device, w));
    report.tables.push_back(filtersTable(device, plan, w));
    report.tables.push_back(outputsTable(device, w));
    report.tables.push_back(extrasTable(device, plan, w));

    if (!planSources.empty()) {
        std::string sources;
        for (const std::string& source : planSources)
            sources += (sources.empty() ? "" : "; ") + source;
        report.notes.push_back(fill(w.planned_from, {sources}));
    }
    // Both releases at zero are taken as a unit that was never read; one of them alone adds no
    // remark.
    if (info.hw == 0 && info.fw == 0)
        report.notes.push_back(w.not_read_note);
    // Looks through the flags of all tables, so a table that starts flagging rows later brings in
    // the note without a change here.
    bool conflicts = false;
    for (const ReportTable& table : report.tables)
        for (const bool flagged : table.flagged)
            conflicts = conflicts || flagged;
    if (conflicts)
        report.notes.push_back(w.conflict_note);
    // Has to run after the other remarks are in place, or those would still follow but the insert
    // at the front would have nothing to precede.
    addNotes();
    return report;
}

}  // namespace vek
