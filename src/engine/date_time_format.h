#pragma once
#include <string>

// Date-time values as the report engine keeps them: days since
// 30 December 1899, the fraction being the time of day.
using TDateTime = double;

// Now, or the moment SOURCE_DATE_EPOCH fixes.
TDateTime DateTimeNow();
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);

// The date and time patterns of the macros, in the user's locale (taken
// from LC_ALL, LC_TIME or LANG). The text is in the ANSI code page.
enum TDateTimePattern {
    dtShortDate, // the locale's short date
    dtLongDate,  // the locale's long date, with day and month names
    dtMonthDayYear, // mm/dd/yy
    dtDayMonthYear, // dd/mm/yy
    dtShortTime,    // the locale's short time
    dtLongTime,     // the locale's long time
    dtHourMinuteAmPm, // hh:nn and the locale's morning or afternoon marker
    dtHourMinute,     // hh:nn, 24 hours
};

std::string FormatDateTime(TDateTimePattern pattern, TDateTime value);

// The decimal separator of the user's locale (LC_ALL, LC_NUMERIC or LANG).
char UserDecimalSeparator();
