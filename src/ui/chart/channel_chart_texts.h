#pragma once
// The chart's words in the language in force: the legend, and what a
// filter is, receives, sends on and why it conflicts (its tooltip).

#include "report/channel_chart_painter.h"

#include <QString>

namespace vek::ui {

ChartLegendTexts chartLegendTexts();

// "E21" or "E21–E23 (474.0–490.0 MHz)", "DAB (215.5–230.0 MHz)"; channels
// outside the plan by their number.
QString chartChannelsText(const ChannelChart& chart, std::int64_t first, std::int64_t last);

// One line per reason, in the order the rules give them.
QStringList chartConflictTexts(const ChannelChart& chart, const ChartFilter& filter);
// The same for a list of reasons; `inputNames` name the inputs by position.
QStringList conflictTexts(const std::vector<SlotConflict>& reasons, const std::vector<std::string>& inputNames);

// The whole description: "Filter 3 — UHF 1", the channels, the reasons
// (or "No conflict"), one per line.
QString chartFilterDescription(const ChannelChart& chart, const ChartFilter& filter);

}  // namespace vek::ui
