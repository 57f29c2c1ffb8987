#pragma once
// The words of the configuration report in one language, handed to the
// report's builder so that the document is written in the installer's
// language (the application's, or vekcfg's --lang). "%1" and "%2" in a
// text stand for the values filled in (fill()).

#include <string>
#include <vector>

namespace vek {

class Translations;

struct ReportWords {
    std::string title;
    std::string footer;
    std::string not_read;
    std::string on;
    std::string off;
    std::string high;
    std::string mid;
    std::string option;
    std::string model;
    std::string model_value;
    std::string serial;
    std::string barcode;
    std::string hardware;
    std::string firmware;
    std::string channel_plan;
    std::string date;
    std::string installer;
    std::string company;
    std::string site;
    std::string customer;
    std::string notes;
    std::string inputs;
    std::string input;
    std::string input_n;
    std::string type;
    std::string band;
    std::string gain;
    std::string threshold;
    std::string lte;
    std::string dc;
    std::string no_input;
    std::string filters;
    std::string receives;
    std::string sends;
    std::string width;
    std::string conflict;
    std::string no_filter;
    std::string channel_n;
    std::string mux;
    std::string muxes;
    std::string same_channel;
    std::string vhf_with_dab;
    std::string dab_with_vhf;
    std::string dab_switch_on;
    std::string conflict_word;
    std::string outputs;
    std::string output;
    std::string level;
    std::string slope;
    std::string vhf_att;
    std::string no_output;
    std::string extras;
    std::string setting;
    std::string value;
    std::string remote_dc;
    std::string fast_agc;
    std::string monitor;
    std::string auto_tuning;
    std::string filter_shape;
    std::string no_extras;
    std::string planned_from;
    std::string not_read_note;
    std::string conflict_note;
    // The chart's legend.
    std::string legend_sent;
    std::string legend_received;
    std::string legend_conflict;
    std::string legend_lte;

    bool operator==(const ReportWords&) const = default;
};

// The report's words from a language's table.
ReportWords reportWordsOf(const Translations& texts);
// English: the report's words when no language is asked for.
const ReportWords& englishReportWords();

// `text` with "%1", "%2", ... replaced by `values` in order.
std::string fill(const std::string& text, const std::vector<std::string>& values);

}  // namespace vek
