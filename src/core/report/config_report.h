#pragma once
// The one-page configuration report an installer hands to the client: the
// title line, the device's identity, and its inputs, filters in use (with
// the channel chart under them), outputs and extras as small tables. Plain text in cells, worked out from
// the description alone, so that the PDF writer only lays it out and tests
// can read it. No password ever appears in it.

#include "core/chart/channel_chart.h"
#include "core/files/config_file.h"
#include "core/report/report_words.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vek {

class VekDeviceDsp;
struct Channel_Plans;

struct ReportTable {
    std::string title;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    // Said instead of the rows when there are none.
    std::string emptyText;
    // Rows to be drawn as needing attention (filters that conflict).
    std::vector<bool> flagged;
    // The filters along the channel raster, drawn under the table, and its
    // legend: filter, channels received, conflict, LTE band.
    std::optional<ChannelChart> chart;
    std::vector<std::string> chartLegend;
};

// What the installer adds to a report, each left out when empty.
struct ReportDetails {
    std::string installer;
    std::string company;
    std::string site;
    std::string customer;
    std::string notes;  // one paragraph, above the other remarks

    bool operator==(const ReportDetails&) const = default;
};

struct ConfigReport {
    // "Configuration report — " + the catalogue record's name, and " — SN "
    // + the unit's serial when it has one, centred at the top.
    std::string titleLine;
    // Label and value: model, serial, barcode, releases, channel plan, date.
    std::vector<std::pair<std::string, std::string>> identity;
    std::vector<ReportTable> tables;
    // Remarks under the tables (conflicting filters, nothing read yet).
    std::vector<std::string> notes;
    std::string footer;

    // Every text of the report, one cell or line per line, for searching.
    std::string plainText() const;
};

// The report for the catalogue record `recordName`. Without a description
// (or without plans) the report holds the title line and the date only.
// Values a device did not report (serial 0, releases 0) read "not read".
// `planSources`: where the filter bank was planned from, one text per input
// ("UHF1: uk-CrystalPalace (2018-08-30)"), listed under the tables; empty
// when the bank was not planned.
// `words`: the report's language; `details`: what the installer adds.
ConfigReport buildConfigReport(const std::string& recordName, const VekDeviceDsp* description,
                               const Channel_Plans* plans, const CalendarDate& date,
                               const std::vector<std::string>& planSources = {},
                               const ReportWords& words = englishReportWords(), const ReportDetails& details = {});

}  // namespace vek
