#include "core/factory/production_barcode.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vek {
namespace {

using namespace std::chrono;

// Monday of ISO week 1 of `isoYear`: the Monday on or before 4 January.
sys_days isoYearStart(int isoYear)
{
    const sys_days fourth = year{isoYear} / January / 4;
    const weekday wd{fourth};
    // Days since Monday (Monday = 0 .. Sunday = 6).
    const int sinceMonday = static_cast<int>(wd.iso_encoding()) - 1;
    return fourth - days{sinceMonday};
}

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

void require(bool ok, const std::string& what)
{
    if (!ok)
        throw BarcodeError(what);
}

bool isAsciiUpperOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

IsoWeek isoWeekOf(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!date.ok())
        throw BarcodeError("not a calendar date: " + std::to_string(y) + "-" + std::to_string(m) + "-" +
                           std::to_string(d));
    const sys_days when{date};
    int isoYear = y;
    if (when >= isoYearStart(y + 1))
        isoYear = y + 1;
    else if (when < isoYearStart(y))
        isoYear = y - 1;
    const int week = static_cast<int>((when - isoYearStart(isoYear)).count() / 7) + 1;
    return {week, isoYear};
}

CalendarDate todayLocal()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<int> ProductionBarcode::counterOf(const std::string& barcode)
{
    constexpr std::size_t kCounterStart = 3;
    constexpr std::size_t kCounterDigits = 5;
    if (barcode.size() != kLength)
        return std::nullopt;
    int counter = 0;
    for (std::size_t i = kCounterStart; i < kCounterStart + kCounterDigits; ++i) {
        if (barcode[i] < '0' || barcode[i] > '9')
            return std::nullopt;
        counter = counter * 10 + (barcode[i] - '0');
    }
    if (counter > 65535)
        return std::nullopt;
    return counter;
}

std::string ProductionBarcode::counterText(int counter)
{
    require(counter >= 0 && counter <= 99999, "the counter does not fit 5 digits: " + std::to_string(counter));
    char text[8];
    std::snprintf(text, sizeof text, "%05d", counter);
    return text;
}

std::string ProductionBarcode::compose(const ProductionChoice& choice, const CalendarDate& date)
{
    const auto singleCode = [](const std::string& code) { return code.size() == 1 && isAsciiUpperOrDigit(code[0]); };
    require(
        choice.product.size() == 2 && isAsciiUpperOrDigit(choice.product[0]) && isAsciiUpperOrDigit(choice.product[1]),
        "a product code has two letters: \"" + choice.product + "\"");
    require(choice.bench.size() == 1 && choice.bench[0] >= '1' && choice.bench[0] <= '7',
            "a bench is one of 1..7: \"" + choice.bench + "\"");
    require(choice.counter >= 0 && choice.counter <= 65535,
            "the counter is 0..65535: " + std::to_string(choice.counter));
    require(singleCode(choice.tester), "a tester code is one letter: \"" + choice.tester + "\"");
    require(choice.hw >= 10 && choice.hw <= 99, "the hardware release is 10..99: " + std::to_string(choice.hw));
    require(choice.fw >= 10 && choice.fw <= 99, "the firmware release is 10..99: " + std::to_string(choice.fw));
    require(singleCode(choice.customer), "a customer code is one letter: \"" + choice.customer + "\"");

    const IsoWeek week = isoWeekOf(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
    std::string barcode = choice.product + choice.bench + counterText(choice.counter) + twoDigits(week.week) +
                          twoDigits(week.weekYear) + "-" + choice.tester + twoDigits(choice.hw) + twoDigits(choice.fw) +
                          choice.customer;
    return barcode;
}

}  // namespace vek
