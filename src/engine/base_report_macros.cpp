// Formatting blocks inside texts, tab expansion, macro markers and the
// status codes.
#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "engine/base_report.h"
#include "engine/date_time_format.h"
#include "engine/str_convert.h"
#include "platform/base/exceptions.h"
#include "platform/base/rounding.h"

namespace {

constexpr char BlockStart = '\x01';
constexpr char CodeSeparator = '\x02';
constexpr char IgnoredInParameter = '\x03';
constexpr char BlockEnd = '\x04';

constexpr std::string_view MarkerPrefix("\xFD$RPC", 5);
constexpr std::string_view PageMacroMarker("\xFD$RPCM", 6);
constexpr std::string_view ValueMacroMarker("\xFD$RPCV", 6);
constexpr char ValueNameStart = '\xFC';
constexpr char ValueNameEnd = '\xFB';

bool Flag(const std::string& parameter)
{
    return parameter == "1";
}

// The font record after one formatting code.
void ApplyFormatCode(TFontSpec& font, char code, const std::string& parameter)
{
    switch (code) {
    case 'B': font.Bold = Flag(parameter); break;
    case 'I': font.Italic = Flag(parameter); break;
    case 'U': font.Underline = Flag(parameter); break;
    case 'K': font.StrikeOut = Flag(parameter); break;
    case 'P': font.Superscript = Flag(parameter); break;
    case 'S': font.Subscript = Flag(parameter); break;
    case 'C': font.Color = StrToInt(parameter); break;
    case 'H':
        if (!parameter.empty()) {
            if (parameter[0] == 'D')
                font.Pitch = 0;
            else if (parameter[0] == 'V')
                font.Pitch = 1;
            else if (parameter[0] == 'F')
                font.Pitch = 2;
        }
        break;
    case 'N': font.Name = parameter.substr(0, MaxFontNameLength); break;
    case 'Z':
        font.SizePoints = StrToFloat(parameter, UserDecimalSeparator());
        font.HeightInches = font.SizePoints / 72.0;
        break;
    case 'R':
    case 'r':
        if (code == 'R') {
            font.Name = "Arial";
            font.SizePoints = 12;
            font.HeightInches = 1.0 / 6.0;
        }
        font.Bold = font.Italic = font.Underline = font.StrikeOut = 0;
        font.Superscript = font.Subscript = 0;
        font.Color = 0;
        font.Pitch = 0;
        font.Charset = 1;
        font.Rotation = 0;
        font.VerticalAnchor = vaBaseline;
        break;
    default: break; // J and unknown codes are accepted and ignored
    }
}

int32_t SaturatedInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The macro markers of either kind in s: the passes of ExpandMacros are
// bounded by them, so bytes 253 that start no marker must not count.
std::size_t CountMarkers(const std::string& s)
{
    std::size_t count = 0;
    for (std::size_t p = s.find(MarkerPrefix); p != std::string::npos;
         p = s.find(MarkerPrefix, p + 1)) {
        const std::size_t kind = p + MarkerPrefix.size();
        if (kind < s.size() && (s[kind] == 'M' || s[kind] == 'V'))
            ++count;
    }
    return count;
}

// Where in a text a macro marker of one kind may still start; outside
// [Low, High) there is none. Keeping this window makes each pass search
// only near the text it changed, not the whole text again.
struct TMarkerWindow {
    std::size_t Low = 0;
    std::size_t High = std::string::npos;
    bool Empty = false;

    // The first marker inside the window, or npos (the window is then empty).
    std::size_t Find(const std::string& s, std::string_view marker)
    {
        if (Empty)
            return std::string::npos;
        // A marker that starts before High ends before High + its length.
        const std::size_t end =
            High >= s.size() ? s.size() : std::min(s.size(), High + MarkerLength - 1);
        const std::size_t p = std::string_view(s).substr(0, end).find(marker, Low);
        if (p == std::string::npos || p >= High) {
            Empty = true;
            return std::string::npos;
        }
        return p;
    }

    // erased bytes at p were replaced by inserted ones. Text before and
    // after keeps its markers (shifted); new ones can start only from five
    // bytes before p, where a marker's first bytes may join inserted text.
    void Edited(std::size_t p, std::size_t erased, std::size_t inserted)
    {
        const std::size_t from = p < MarkerLength - 1 ? 0 : p - (MarkerLength - 1);
        const std::size_t to = p + inserted;
        if (Empty) {
            Low = from;
            High = to;
            Empty = false;
            return;
        }
        const auto shifted = [&](std::size_t x) {
            if (x == std::string::npos || x < p)
                return x;
            return x >= p + erased ? x - erased + inserted : p;
        };
        Low = std::min(shifted(Low), from);
        High = std::max(shifted(High), to);
    }

    static constexpr std::size_t MarkerLength = 6;
};

} // namespace

// Positions are 1-based, as in the callers' loops "while pos <= length".
void TBaseReport::ReadFormatCode(const std::string& block, std::size_t& pos, char& code,
                                 std::string& parameter)
{
    if (pos == 0)
        pos = 1;
    const std::size_t length = block.size();
    while (pos <= length && block[pos - 1] != BlockStart && block[pos - 1] != CodeSeparator)
        ++pos;
    if (pos > length) {
        code = ' ';
        return;
    }
    ++pos;
    // A start or separator byte at the very end has no code letter.
    code = pos <= length ? block[pos - 1] : '\0';
    ++pos;
    parameter.clear();
    while (pos <= length && block[pos - 1] != CodeSeparator && block[pos - 1] != BlockEnd) {
        if (block[pos - 1] != IgnoredInParameter)
            parameter += block[pos - 1];
        ++pos;
    }
}

void TBaseReport::SplitFormattedRun(const std::string& text, std::size_t& pos, std::string& run,
                                    std::string& block)
{
    run.clear();
    block.clear();
    if (pos == 0)
        pos = 1;
    const std::size_t length = text.size();
    while (pos <= length) {
        const char c = text[pos - 1];
        if (c == BlockStart) {
            if (!run.empty())
                break; // the next block belongs to the next run
            // Take the block up to and including its end byte; blocks in a
            // row collect into one.
            const std::size_t end = text.find(BlockEnd, pos - 1);
            const std::size_t stop = end == std::string::npos ? length : end + 1;
            block.append(text, pos - 1, stop - (pos - 1));
            pos = stop + 1;
            continue;
        }
        run += c;
        ++pos;
    }
}

void TBaseReport::ApplyFormatBlock(const std::string& block)
{
    TFontSpec font;
    GetFontSpec(font);
    std::size_t pos = 0;
    char code = ' ';
    std::string parameter;
    // Codes act together: the record is applied once the block is read.
    do {
        ReadFormatCode(block, pos, code, parameter);
        ApplyFormatCode(font, code, parameter);
    } while (pos <= block.size());
    ApplyFontSpec(font);
}

void TBaseReport::NextFormattedRun(const std::string& text, std::size_t& pos, std::string& run)
{
    std::string block;
    SplitFormattedRun(text, pos, run, block);
    if (!block.empty())
        ApplyFormatBlock(block);
}

int32_t TBaseReport::MeasurePlainRun(const std::string& run, int32_t startWidth)
{
    // The tab step ignores scale and zoom; at least one pixel, so that a
    // resolution too small for the interval cannot divide by zero.
    int64_t step = Round(UnitToInchX(TabInterval) * PixelsPerInchX);
    if (step < 1)
        step = 1;
    int64_t width = startWidth;
    std::size_t start = 0;
    TPoint size;
    for (;;) {
        const std::size_t tab = run.find('\t', start);
        if (tab == std::string::npos)
            break;
        if (tab > start) {
            MeasureText(run.substr(start, tab - start), size);
            width += size.X;
        }
        start = tab + 1;
        width = ((width - 1) / step + 1) * step;
    }
    MeasureText(start == 0 ? run : run.substr(start), size);
    width += size.X;
    return SaturatedInt(width);
}

int32_t TBaseReport::FormattedTextWidth(const std::string& text)
{
    PushFont();
    int32_t width = 0;
    try {
        std::size_t pos = 1;
        std::string run;
        NextFormattedRun(text, pos, run);
        for (;;) {
            if (!run.empty()) {
                SelectFont();
                width = MeasurePlainRun(run, width);
                DeselectFont();
            }
            if (pos > text.size())
                break;
            NextFormattedRun(text, pos, run);
        }
    } catch (...) {
        // Keep the font stack balanced; the font stays as the error left it.
        FontStack.pop_back();
        throw;
    }
    if (width == 0)
        width = 1;
    PopFont();
    return width;
}

void TBaseReport::ExpandMacros(std::string& s)
{
    // Inserted text is scanned again, so a named value that holds its own
    // marker would expand forever: the passes are bounded by the markers
    // present at the start plus a margin for values that hold markers.
    std::size_t passesLeft = CountMarkers(s);
    if (passesLeft == 0)
        return;
    passesLeft += 64;
    TMarkerWindow pages;
    TMarkerWindow values;
    std::string inserted;
    while (passesLeft-- > 0) {
        bool found = false;
        std::size_t p = pages.Find(s, PageMacroMarker);
        if (p != std::string::npos) {
            found = true;
            const std::string digits = s.substr(p + PageMacroMarker.size(), 2);
            int32_t code = 0;
            for (char c : digits) {
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    throw EConvertError("'" + digits + "' is not a valid integer value");
                code = code * 10 + (c - '0');
            }
            if (digits.empty())
                throw EConvertError("'' is not a valid integer value");
            code %= 256;
            const std::size_t erased = PageMacroMarker.size() + digits.size();
            MacroText(code, inserted);
            s.replace(p, erased, inserted);
            pages.Low = p; // no page marker before the one just replaced
            pages.Edited(p, erased, inserted.size());
            values.Edited(p, erased, inserted.size());
        }
        p = values.Find(s, ValueMacroMarker);
        if (p != std::string::npos) {
            found = true;
            std::size_t i = p + ValueMacroMarker.size();
            std::string name;
            if (i + 1 < s.size() && s[i] == ValueNameStart) {
                const std::size_t end = s.find(ValueNameEnd, i + 1);
                name = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                i = end;
            }
            const std::size_t erased =
                std::min(i == std::string::npos ? std::string::npos : i - p + 1, s.size() - p);
            LookupNamedValue(name, inserted);
            s.replace(p, erased, inserted);
            values.Low = p;
            values.Edited(p, erased, inserted.size());
            pages.Edited(p, erased, inserted.size());
        }
        if (!found)
            break;
    }
}

void TBaseReport::MacroText(int32_t code, std::string& text)
{
    text.clear();
    switch (code) {
    case 0: text = FormatDateTime(dtShortDate, StartDateTime); break;
    case 1: text = FormatDateTime(dtLongDate, StartDateTime); break;
    case 2: text = FormatDateTime(dtMonthDayYear, StartDateTime); break;
    case 3: text = FormatDateTime(dtDayMonthYear, StartDateTime); break;
    case 4: text = FormatDateTime(dtShortTime, StartDateTime); break;
    case 5: text = FormatDateTime(dtLongTime, StartDateTime); break;
    case 6: text = FormatDateTime(dtHourMinuteAmPm, StartDateTime); break;
    case 7: text = FormatDateTime(dtHourMinute, StartDateTime); break;
    case 8: text = std::to_string(FirstPage); break;
    case 9: text = std::to_string(LastPage); break;
    case 10: text = std::to_string(PageCount); break;
    case 11: text = std::to_string(CurrentPage); break;
    case 12: text = std::to_string(GetAbsolutePage()); break;
    case 13: text = GetDeviceName(); break;
    case 14: text = GetDriverName(); break;
    case 15: text = GetOutputName(); break;
    default:
        if (code >= 16 && code <= 35 && static_cast<std::size_t>(code - 16) < MacroTexts.size())
            text = MacroTexts[code - 16];
        break;
    }
}

std::string TBaseReport::ExpandStatusText() const
{
    std::string s = StatusFormat;
    std::size_t pos = s.find('%');
    while (pos != std::string::npos && pos + 1 < s.size()) {
        if (s[pos] != '%') {
            ++pos;
            continue;
        }
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(s[pos + 1])));
        std::string value;
        switch (letter) {
        case '%': value = "%"; break;
        case 'C': value = std::to_string(CopyCounter); break;
        case 'D': value = GetDeviceName(); break;
        case 'F': value = std::to_string(FirstPage); break;
        case 'L': value = std::to_string(LastPage); break;
        case 'N': value = "\r"; break;
        case 'P': value = std::to_string(CurrentPage); break;
        case 'R': value = GetDriverName(); break;
        case 'S': value = std::to_string(SetCounter); break;
        case 'T': value = GetOutputName(); break;
        default:
            if (letter >= '0' && letter <= '9') {
                const std::size_t line = static_cast<std::size_t>(letter - '0');
                if (line < StatusLines.size())
                    value = StatusLines[line];
            } else {
                value = std::string("<ERROR-%") + letter + ">";
            }
            break;
        }
        s.replace(pos, 2, value);
        pos += value.size();
    }
    return s;
}
