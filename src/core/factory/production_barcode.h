#pragma once
// The 19-character production barcode printed on a unit and written into it:
//
//   1-2   product code          13     "-"
//   3     bench                 14     tester code
//   4-8   counter, 5 digits     15-16  hardware release (10..99)
//   9-10  ISO 8601 week         17-18  firmware release (10..99)
//   11-12 ISO week-year, 2 dig. 19     customer code
//
// The week and its year are the ISO pair: 1 January 2027 (a Friday) lies in
// week 53 of 2026, so its barcode carries "5326", not "5327".

#include "core/dates/calendar_date.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace vek {

struct IsoWeek {
    int week = 1;      // 1..53
    int weekYear = 0;  // the year the week belongs to

    bool operator==(const IsoWeek&) const = default;
};

// The ISO 8601 week of a calendar date (month 1..12, day 1..31).
IsoWeek isoWeekOf(int year, unsigned month, unsigned day);

// Today in local time.
CalendarDate todayLocal();

// What the tester chose on the production panel.
struct ProductionChoice {
    std::string product = "BF";  // two letters
    std::string bench = "1";     // one digit, 1..7
    int counter = 1;             // 0..65535
    std::string tester = "X";    // one letter
    int hw = 10;                 // 10..99
    int fw = 10;                 // 10..99
    std::string customer = "V";  // one letter
};

class BarcodeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ProductionBarcode {
public:
    static constexpr std::size_t kLength = 19;

    // The barcode of `choice` on `date`. Throws BarcodeError when a field does
    // not have its width or range (so that a barcode is always 19 characters
    // in their places).
    static std::string compose(const ProductionChoice& choice, const CalendarDate& date);

    // The counter as written in the barcode: 5 digits with leading zeros.
    static std::string counterText(int counter);
    // The counter a barcode carries (characters 4 to 8), when it is a
    // 19-character barcode with five digits there that make a serial
    // (0..65535).
    static std::optional<int> counterOf(const std::string& barcode);
};

}  // namespace vek
