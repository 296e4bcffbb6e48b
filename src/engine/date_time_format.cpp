/*
 * Turns day-count values into text and back for the report's date and time macros. FormatDateTime
 * picks a locale from the environment, splits the value into a calendar date and a time of day,
 * renders the pattern and converts the result to the ANSI code page. DateTimeNow and
 * EncodeDateTime go the other way and count days from the same base date, so their values can be
 * formatted directly. The environment is read again on each call.
 */
#include "engine/date_time_format.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

#include "engine/ansi_text.h"
#include "platform/base/source_date.h"

namespace {

const QDate& BaseDate()
{
    static const QDate base(1899, 12, 30);
    return base;
}

// The locale named by the first non-empty of the environment variables.
QLocale LocaleFromEnvironment(const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const QString text = QString::fromLatin1(value);
            if (text == QLatin1String("C") || text == QLatin1String("POSIX") ||
                text.startsWith(QLatin1String("C.")))
                return QLocale::c();
            // Codeset and modifier are cut off, so "de_DE.UTF-8" and "de_DE@euro" both become
            // "de_DE".
            return QLocale(text.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0));
        }
    }
    return QLocale::c();
}

QDateTime ToQDateTime(TDateTime value)
{
    // Values far outside any real date are held at the ends of a wide
    // range instead of overflowing the conversion.
    if (!std::isfinite(value))
        value = 0;
    // The limits are 1 January of year 1 and 31 December 9999; a value above the upper one also
    // loses its time of day.
    value = std::fmax(-693593.0, std::fmin(value, 2958465.0));
    // floor keeps the fraction positive before the base date: -1.25 gives day -2 and 0.75, which
    // is 18:00 on 28 December 1899.
    const double days = std::floor(value);
    int64_t ms = static_cast<int64_t>(std::llround((value - days) * 86400000.0));
    // A fraction within half a millisecond of midnight rounds up to a full day, which QTime cannot
    // hold, so it stays on the same date.
    if (ms >= 86400000)
        ms = 86399999;
    const QDate date = BaseDate().addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString Format(TDateTimePattern pattern, const QDateTime& when, const QLocale& locale)
{
    const QDate date = when.date();
    const QTime time = when.time();
    switch (pattern) {
    case dtShortDate: return locale.toString(date, QLocale::ShortFormat);
    case dtLongDate: return locale.toString(date, QLocale::LongFormat);
    case dtMonthDayYear:
        return TwoDigits(date.month()) + '/' + TwoDigits(date.day()) + '/' +
               TwoDigits(date.year() % 100);
    case dtDayMonthYear:
        return TwoDigits(date.day()) + '/' + TwoDigits(date.month()) + '/' +
               TwoDigits(date.year() % 100);
    case dtShortTime: return locale.toString(time, QLocale::ShortFormat);
    case dtLongTime: {
        // The long format may name the time zone; the macro shows the time only.
        QString format = locale.timeFormat(QLocale::LongFormat);
        // "HH:mm:ss t" becomes "HH:mm:ss"; trimming below covers a zone that stood in front.
        format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
        return locale.toString(time, format.trimmed());
    }
    case dtHourMinuteAmPm: {
        int hour = time.hour() % 12;
        // Hours 0 and 12 both show as 12, while 13 shows as 01.
        if (hour == 0)
            hour = 12;
        const QString marker = time.hour() < 12 ? locale.amText() : locale.pmText();
        return TwoDigits(hour) + ':' + TwoDigits(time.minute()) + ' ' + marker;
    }
    case dtHourMinute: return TwoDigits(time.hour()) + ':' + TwoDigits(time.minute());
    }
    // Reached only by a value outside the named patterns, which gives empty text.
    return QString();
}

} // namespace

TDateTime DateTimeNow()
{
    // A fixed moment for reproducible output, read as UTC.
    if (const std::optional<int64_t> epoch = SourceDateEpoch()) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(*epoch, Qt::UTC);
        return EncodeDateTime(at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                              at.time().minute(), at.time().second());
    }
    const QDateTime now = QDateTime::currentDateTime();
    const double days = static_cast<double>(BaseDate().daysTo(now.date()));
    // Local time, kept to the millisecond, unlike the whole seconds of the fixed moment.
    return days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    // daysTo gives 0 for an impossible date such as 30 February, leaving the base day plus the
    // time.
    const double days = static_cast<double>(BaseDate().daysTo(date));
    return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::string FormatDateTime(TDateTimePattern pattern, TDateTime value)
{
    return UnicodeToAnsi(Format(pattern, ToQDateTime(value), LocaleFromEnvironment("LC_TIME")).toStdU32String());
}

char UserDecimalSeparator()
{
    const QString point = LocaleFromEnvironment("LC_NUMERIC").decimalPoint();
    // The result is a single char, so a longer or non-ASCII separator falls back to the point.
    if (point.size() == 1 && point.at(0).unicode() < 128)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}
