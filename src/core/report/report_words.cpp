/*
 * Supplies the wording of the report in a chosen language and puts values into it. reportWordsOf
 * copies the catalogue's texts into one plain struct, englishReportWords keeps a ready English
 * set, and fill replaces the numbered marks in those texts that take values.
 */
#include "core/report/report_words.h"

#include "core/i18n/translations.h"

namespace vek {

// A text added to ReportWords needs its own line here, or it stays empty in every language. Some
// of these texts are patterns for fill, such as footer, model_value and filters, so a translation
// must keep their numbered marks.
ReportWords reportWordsOf(const Translations& texts)
{
    ReportWords w;
    w.title = texts.rep_title();
    w.footer = texts.rep_footer();
    w.not_read = texts.rep_not_read();
    w.on = texts.rep_on();
    w.off = texts.rep_off();
    w.high = texts.rep_high();
    w.mid = texts.rep_mid();
    w.option = texts.rep_option();
    w.model = texts.rep_model();
    w.model_value = texts.rep_model_value();
    w.serial = texts.rep_serial();
    w.barcode = texts.rep_barcode();
    w.hardware = texts.rep_hardware();
    w.firmware = texts.rep_firmware();
    w.channel_plan = texts.rep_channel_plan();
    w.date = texts.rep_date();
    w.installer = texts.rep_installer();
    w.company = texts.rep_company();
    w.site = texts.rep_site();
    w.customer = texts.rep_customer();
    w.notes = texts.rep_notes();
    w.inputs = texts.rep_inputs();
    w.input = texts.rep_input();
    w.input_n = texts.rep_input_n();
    w.type = texts.rep_type();
    w.band = texts.rep_band();
    w.gain = texts.rep_gain();
    w.threshold = texts.rep_threshold();
    w.lte = texts.rep_lte();
    w.dc = texts.rep_dc();
    w.no_input = texts.rep_no_input();
    w.filters = texts.rep_filters();
    w.receives = texts.rep_receives();
    w.sends = texts.rep_sends();
    w.width = texts.rep_width();
    w.conflict = texts.rep_conflict();
    w.no_filter = texts.rep_no_filter();
    w.channel_n = texts.rep_channel_n();
    w.mux = texts.rep_mux();
    w.muxes = texts.rep_muxes();
    w.same_channel = texts.rep_same_channel();
    w.vhf_with_dab = texts.rep_vhf_with_dab();
    w.dab_with_vhf = texts.rep_dab_with_vhf();
    w.dab_switch_on = texts.rep_dab_switch_on();
    w.conflict_word = texts.rep_conflict_word();
    w.outputs = texts.rep_outputs();
    w.output = texts.rep_output();
    w.level = texts.rep_level();
    w.slope = texts.rep_slope();
    w.vhf_att = texts.rep_vhf_att();
    w.no_output = texts.rep_no_output();
    w.extras = texts.rep_extras();
    w.setting = texts.rep_setting();
    w.value = texts.rep_value();
    w.remote_dc = texts.rep_remote_dc();
    w.fast_agc = texts.rep_fast_agc();
    w.monitor = texts.rep_monitor();
    w.auto_tuning = texts.rep_auto_tuning();
    w.filter_shape = texts.rep_filter_shape();
    w.no_extras = texts.rep_no_extras();
    w.planned_from = texts.rep_planned_from();
    w.not_read_note = texts.rep_not_read_note();
    w.conflict_note = texts.rep_conflict_note();
    // The legend words come from the chart's own entries in the catalogue, not from the report's.
    w.legend_sent = texts.chart_sent();
    w.legend_received = texts.chart_received();
    w.legend_conflict = texts.chart_conflict();
    w.legend_lte = texts.chart_lte();
    return w;
}

const ReportWords& englishReportWords()
{
    // Built on the first call and kept until the program ends, so the returned reference can serve
    // as a default argument.
    static const ReportWords words = reportWordsOf(Translations::of(AppLocale::en));
    return words;
}

// Replaces %1 to %9 with the values in that order, so "%2 of %1" with {"a", "b"} gives "b of a". A
// mark may be repeated or left out.
std::string fill(const std::string& text, const std::vector<std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit is read: "%10" is mark 1 followed by a zero.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto at = static_cast<std::size_t>(text[i + 1] - '1');
            // A mark without a matching value falls through and is copied as it stands.
            if (at < values.size()) {
                // The inserted value is not scanned again, so a "%1" typed in an installer's notes
                // stays as typed.
                out += values[at];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace vek
