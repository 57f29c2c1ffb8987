#include "ui/settings/tile_summary.h"

#include "core/i18n/locale_settings.h"
#include "core/models/vek_device_dsp.h"
#include "logic/settings/display_texts.h"
#include "ui/settings/extras_dab_state.h"
#include "ui/settings/plan_words.h"

#include <type_traits>

namespace vek::ui {

namespace {

TileRow textRow(std::string label, std::string text, bool smallText = false)
{
    TileRow row;
    row.kind = TileRow::Kind::Text;
    row.label = std::move(label);
    row.text = std::move(text);
    row.smallText = smallText;
    return row;
}

TileRow checkRow(std::string label, bool on)
{
    TileRow row;
    row.kind = TileRow::Kind::Check;
    row.label = std::move(label);
    row.on = on;
    return row;
}

TileRow toggleRow(std::string label, bool on)
{
    TileRow row;
    row.kind = TileRow::Kind::Toggle;
    row.label = std::move(label);
    row.on = on;
    return row;
}

TileRow barRow(std::string label, double ratio, std::string text)
{
    TileRow row;
    row.kind = TileRow::Kind::Bar;
    row.label = std::move(label);
    row.ratio = ratio;
    row.text = std::move(text);
    return row;
}

template <typename Sub>
bool offered(const Sub& sub)
{
    return sub.support && sub.userChange;
}

// The text at `position` of a list of choices, "?" when there is none.
template <typename Value>
std::string choiceAt(const std::vector<Value>& choices, int position, const std::string& suffix = {})
{
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return "?";
    const Value& v = choices[static_cast<std::size_t>(position)];
    if constexpr (std::is_same_v<Value, std::string>)
        return v + suffix;
    else
        return std::to_string(v) + suffix;
}

}  // namespace

TileSummary infoTileSummary(const Info& info)
{
    TileSummary s;
    s.name = info.name;
    if (info.hw == 0 && info.fw == 0) {
        // Nothing has been read from a device yet.
        s.placeholder = t().readtogetinfo();
        return s;
    }
    s.rows.push_back(textRow("HW:", releaseText(info.hw)));
    s.rows.push_back(textRow("FW:", releaseText(info.fw)));
    s.rows.push_back(textRow(t().serial() + ":", info.serial == 0 ? "?" : std::to_string(info.serial)));
    if (info.barcode.find('?') == std::string::npos)
        s.rows.push_back(textRow(t().barcode() + ":", info.barcode, true));
    return s;
}

TileSummary inputTileSummary(const Input& input)
{
    TileSummary s;
    s.name = input.name;
    if (offered(input.dc))
        s.rows.push_back(checkRow("DC:", input.dc.value));
    if (offered(input.att)) {
        const std::string label = attenuationLabel(input.att, t());
        if (input.att.type == InputAttenuationType::ONOFF)
            s.rows.push_back(checkRow(label, input.att.value != input.att.max));
        else
            s.rows.push_back(barRow(label, attenuationRatio(input.att), attenuationVisualValue(input.att, t())));
    }
    if (input.switchdab) {
        s.rows.push_back(checkRow("DAB:", input.switchdab->value));
    } else {
        TileRow spacer;
        spacer.kind = TileRow::Kind::Spacer;
        s.rows.push_back(spacer);
    }
    if (offered(input.thres))
        s.rows.push_back(
            barRow(t().thres() + ":", barRatio(input.thres.value, input.thres.max), thresholdVisualValue(input.thres)));
    return s;
}

TileSummary outputTileSummary(const Output& output, const VekDeviceDsp& device)
{
    TileSummary s;
    s.name = output.name;
    const Plans& plans = device.extras.plans;
    if (offered(plans))
        s.nameNote = t().plannote(planWords(choiceAt(plans.availables, plans.value), t()));
    if (offered(output.att)) {
        const std::string header = attenuationHeader(output.att, t());
        if (output.att.type == OutputAttenuationType::ONOFF)
            s.rows.push_back(toggleRow(header, output.att.value != output.att.max));
        else
            s.rows.push_back(barRow(header, attenuationRatio(output.att), attenuationVisualValue(output.att)));
    }
    if (offered(output.slope))
        s.rows.push_back(
            barRow(t().slope() + ":", barRatio(output.slope.value, output.slope.max), slopeVisualValue(output.slope)));
    if (offered(output.attvhf))
        s.rows.push_back(barRow(t().vhfatt() + ":", barRatio(output.attvhf.value, output.attvhf.max),
                                attenuationVhfVisualValue(output.attvhf)));
    return s;
}

TileSummary extrasTileSummary(const Extras& extras, const VekDeviceDsp& device, const ExtrasDabState& dab)
{
    TileSummary s;
    s.name = extras.name;
    if (offered(extras.plans))
        s.rows.push_back(
            textRow(t().plan() + ":", planWords(choiceAt(extras.plans.availables, extras.plans.value), t())));
    if (offered(extras.remoteDC))
        s.rows.push_back(
            textRow(t().remotesupp() + ":", choiceAt(extras.remoteDC.availables, extras.remoteDC.value, "V")));
    if (offered(extras.lte)) {
        // The LTE filter is set on the inputs; the extras show the one they take it from.
        const int from = extras.lte.takefrom;
        std::string text = "?";
        if (from >= 0 && from < static_cast<int>(device.inputs.size()))
            text = choiceAt(extras.lte.availables, device.inputs[static_cast<std::size_t>(from)].lte.value);
        s.rows.push_back(textRow("LTE:", text));
    }
    if (offered(extras.threshold))
        s.rows.push_back(textRow(t().thres() + ": ", std::to_string(extras.threshold.value) + "dBuV"));
    if (offered(extras.fastagc))
        s.rows.push_back(checkRow(t().fastagc() + ":", extras.fastagc.value));
    if (offered(extras.monitor))
        s.rows.push_back(checkRow(t().monitor() + ":", extras.monitor.value));
    if (offered(extras.fir))
        s.rows.push_back(textRow(t().filtershape() + ":", choiceAt(extras.fir.availables, extras.fir.value)));
    if (dab.managed && dab.rowShown)
        s.rows.push_back(checkRow("DAB:", dab.on));
    return s;
}

}  // namespace vek::ui
