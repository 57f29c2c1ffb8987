#include "core/factory/production_barcode.h"

#include <gtest/gtest.h>

using namespace vek;

namespace {

struct WeekCase {
    int year;
    unsigned month, day;
    int week, weekYear;
};

class IsoWeekTable : public ::testing::TestWithParam<WeekCase> {};

TEST_P(IsoWeekTable, GivesTheWeekWithItsOwnYear)
{
    const WeekCase c = GetParam();
    EXPECT_EQ(isoWeekOf(c.year, c.month, c.day), (IsoWeek{c.week, c.weekYear}))
        << c.year << "-" << c.month << "-" << c.day;
}

INSTANTIATE_TEST_SUITE_P(YearBoundaries, IsoWeekTable,
                         ::testing::Values(WeekCase{2024, 1, 31, 5, 2024},  // Wednesday of week 5
                                           WeekCase{2024, 1, 1, 1, 2024},   // a Monday: week 1 starts on it
                                           WeekCase{2023, 1, 1, 52, 2022},  // a Sunday: the last week of 2022
                                           WeekCase{2021, 1, 3, 53, 2020},  // 2020 has 53 weeks
                                           WeekCase{2020, 12, 31, 53, 2020},
                                           WeekCase{2024, 12, 30, 1, 2025},  // the Monday of week 1 of 2025
                                           WeekCase{2025, 12, 29, 1, 2026}, WeekCase{2026, 12, 31, 53, 2026},
                                           WeekCase{2027, 1, 1, 53, 2026},  // a Friday still in 2026's last week
                                           WeekCase{2027, 1, 4, 1, 2027},
                                           WeekCase{2028, 12, 31, 52, 2028},  // a Sunday, leap year
                                           WeekCase{2099, 12, 31, 53, 2099}));

TEST(IsoWeek, RefusesADateThatDoesNotExist)
{
    EXPECT_THROW(isoWeekOf(2025, 2, 29), BarcodeError);
    EXPECT_THROW(isoWeekOf(2025, 13, 1), BarcodeError);
}

ProductionChoice example()
{
    ProductionChoice choice;
    choice.product = "BF";
    choice.bench = "1";
    choice.counter = 42;
    choice.tester = "X";
    choice.hw = 10;
    choice.fw = 12;
    choice.customer = "V";
    return choice;
}

struct BarcodeCase {
    CalendarDate date;
    int counter;
    const char* barcode;
};

class BarcodeTable : public ::testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeTable, PutsEachFieldInItsPlace)
{
    const BarcodeCase c = GetParam();
    ProductionChoice choice = example();
    choice.counter = c.counter;
    const std::string barcode = ProductionBarcode::compose(choice, c.date);
    EXPECT_EQ(barcode, c.barcode);
    EXPECT_EQ(barcode.size(), ProductionBarcode::kLength);
}

INSTANTIATE_TEST_SUITE_P(Dates, BarcodeTable,
                         ::testing::Values(BarcodeCase{{2024, 1, 31}, 42, "BF1000420524-X1012V"},
                                           // The last days of December in week 1 carry the next year.
                                           BarcodeCase{{2024, 12, 30}, 42, "BF1000420125-X1012V"},
                                           // The first days of January in the last week carry the year before.
                                           BarcodeCase{{2027, 1, 1}, 42, "BF1000425326-X1012V"},
                                           BarcodeCase{{2023, 1, 1}, 42, "BF1000425222-X1012V"},
                                           BarcodeCase{{2024, 1, 31}, 0, "BF1000000524-X1012V"},
                                           BarcodeCase{{2024, 1, 31}, 65535, "BF1655350524-X1012V"}));

TEST(ProductionBarcode, RefusesFieldsThatWouldShiftTheOthers)
{
    const CalendarDate date{2024, 1, 31};
    const auto refused = [&](auto change) {
        ProductionChoice choice = example();
        change(choice);
        EXPECT_THROW(ProductionBarcode::compose(choice, date), BarcodeError);
    };
    refused([](ProductionChoice& c) { c.product = "B"; });
    refused([](ProductionChoice& c) { c.product = "BFX"; });
    refused([](ProductionChoice& c) { c.bench = "8"; });
    refused([](ProductionChoice& c) { c.bench = "0"; });
    refused([](ProductionChoice& c) { c.counter = 65536; });
    refused([](ProductionChoice& c) { c.counter = -1; });
    refused([](ProductionChoice& c) { c.tester = ""; });
    refused([](ProductionChoice& c) { c.hw = 9; });
    refused([](ProductionChoice& c) { c.fw = 100; });
    refused([](ProductionChoice& c) { c.customer = "VV"; });
}

TEST(ProductionBarcode, CounterTextHasFiveDigits)
{
    EXPECT_EQ(ProductionBarcode::counterText(300), "00300");
    EXPECT_EQ(ProductionBarcode::counterText(65535), "65535");
}

}  // namespace
