/*
 * Builds the texts of the plausibility findings and of the questions and warnings made from them.
 * stamp_text formats a stamp day first, and date_problem, time_of_day_problem and rate_problem
 * each give nothing for an in-range value and a phrase otherwise. A reader collects such phrases
 * in a list, and accept_implausible turns the list into one yes/no question.
 * truncated_recording_message and show_truncated_recording word the warning for a file that is cut
 * short.
 */
#include "import/plausibility.h"

#include <cstdio>

#include "core/calendar.h"
#include "platform/ui_port.h"

namespace zark {

// The 128-byte buffer fits six int64 values at their widest (20 characters each) plus five
// separators, so snprintf never cuts the text. Only the time fields are padded to two digits, as
// in 5/3/2021 09:07:00.
std::string stamp_text(const CalendarStamp& t, bool with_time) {
    char buf[128];
    if (with_time)
        std::snprintf(buf, sizeof buf, "%lld/%lld/%lld %02lld:%02lld:%02lld", static_cast<long long>(t.day),
                      static_cast<long long>(t.month), static_cast<long long>(t.year), static_cast<long long>(t.hour),
                      static_cast<long long>(t.minute), static_cast<long long>(t.second));
    else
        std::snprintf(buf, sizeof buf, "%lld/%lld/%lld", static_cast<long long>(t.day), static_cast<long long>(t.month),
                      static_cast<long long>(t.year));
    return buf;
}

std::optional<std::string> date_problem(std::string_view what, const CalendarStamp& t, bool with_time) {
    // The && chain stops at the first failed test, so days_in_month only receives a year within
    // the plausible years and a month of 1 to 12, and the int casts cannot narrow a wild value.
    const bool date = t.year >= kPlausibleFirstYear && t.year <= kPlausibleLastYear && t.month >= 1 &&
                      t.month <= 12 && t.day >= 1 && t.day <= calendar::days_in_month(static_cast<int>(t.year), static_cast<int>(t.month));
    // Without with_time the hour, minute and second are not looked at, so a stamp with hour 99
    // passes a date-only check.
    const bool time = !with_time || (t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
                                     t.second >= 0 && t.second <= 59);
    if (date && time) return std::nullopt;
    // For example, "Start" with year 2200, month 1 and day 1 gives "Start is 1/1/2200 00:00:00,
    // not a date and time between 1990 and 2100".
    return std::string(what) + " is " + stamp_text(t, with_time) + ", not a date" + (with_time ? " and time" : "") +
           " between " + std::to_string(kPlausibleFirstYear) + " and " + std::to_string(kPlausibleLastYear);
}

std::optional<std::string> time_of_day_problem(std::string_view what, std::int64_t hour, std::int64_t minute,
                                               std::int64_t second) {
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59) return std::nullopt;
    // 96 bytes hold three 20-character fields, two colons and the terminator.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hour),
                  static_cast<long long>(minute), static_cast<long long>(second));
    return std::string(what) + " is at " + buf + ", not a time of day";
}

std::optional<std::string> rate_problem(std::int64_t hz) {
    // Both ends are inclusive: 1 and 1000 Hz give nothing, while 0 and 1001 give a phrase.
    if (hz >= 1 && hz <= kMaxPlausibleRateHz) return std::nullopt;
    return "it declares a rate of " + std::to_string(hz) + " Hz; no recording format gives less than 1 or more than " +
           std::to_string(kMaxPlausibleRateHz) + " Hz";
}

bool accept_implausible(UiPort& ui, std::string_view what, const std::vector<std::string>& problems) {
    // An empty list never reaches the UI; otherwise the user's answer is the result.
    if (problems.empty()) return true;
    std::string text = "This " + std::string(what) + " does not look plausible:\n";
    for (const std::string& p : problems) text += "- " + p + "\n";
    text += "Load it anyway?";
    return ui.ask_yes_no(text, "Implausible file", MessageIcon::warning);
}

std::string truncated_recording_message(std::int64_t points, const std::optional<CalendarStamp>& last) {
    std::string text =
        "The file ends after " + std::to_string(points) + " complete data points; only those are loaded.";
    // The last point's stamp is shown with its time of day, the default of stamp_text.
    if (last) text += " The last of them is dated " + stamp_text(*last) + ".";
    return text;
}

void show_truncated_recording(UiPort& ui, std::int64_t points, const std::optional<CalendarStamp>& last) {
    ui.show_message(truncated_recording_message(points, last), "Truncated file", MessageIcon::warning);
}

}  // namespace zark
