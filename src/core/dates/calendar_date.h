#pragma once
// A day of the calendar, as file names, reports and barcodes carry it.

namespace vek {

struct CalendarDate {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31

    bool operator==(const CalendarDate&) const = default;
};

}  // namespace vek
