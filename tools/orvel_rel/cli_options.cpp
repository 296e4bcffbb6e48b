/*
 * Sorts a subcommand's arguments into operands and option values by its option table, and reads
 * those values as numbers or page ranges. The constructor files values under the option's long
 * name, so -j 4 and --jobs 4 look alike to the accessors. Unknown options and missing or unwanted
 * values are refused while parsing; the form and range of a number only when an accessor asks for
 * it. Every refusal is an EUsageError. OptionHelp prints the same table as help text.
 */
#include "orvel_rel/cli_options.h"

#include <charconv>

namespace {

const TOptionSpec* FindLong(const std::vector<TOptionSpec>& options, std::string_view name)
{
    for (const TOptionSpec& o : options)
        if (o.Long == name)
            return &o;
    return nullptr;
}

// A Short of 0 marks an option without a short form and must not match.
const TOptionSpec* FindShort(const std::vector<TOptionSpec>& options, char name)
{
    for (const TOptionSpec& o : options)
        if (o.Short != 0 && o.Short == name)
            return &o;
    return nullptr;
}

} // namespace

TCliArgs::TCliArgs(const std::vector<std::string>& args, const std::vector<TOptionSpec>& options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // All that follows is an operand, even where it begins with a dash.
        if (a == "--") {
            FOperands.insert(FOperands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            return;
        }
        // A lone "-" is an operand too, as it names standard input; so is an empty argument.
        if (a.size() < 2 || a[0] != '-') {
            FOperands.push_back(a);
            continue;
        }
        const TOptionSpec* spec = nullptr;
        std::optional<std::string> inlineValue;
        std::string shown;
        if (a[1] == '-') {
            // The first equals sign splits, so "--files-from=a=b" has the value "a=b".
            const size_t equals = a.find('=');
            const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            spec = FindLong(options, name);
            shown = "--" + name;
            if (equals != std::string::npos)
                inlineValue = a.substr(equals + 1);
        } else {
            spec = FindShort(options, a[1]);
            shown = a.substr(0, 2);
            // "-j4" carries its value with it. Short options cannot be bundled: in "-vj" the "j"
            // counts as a value, which a plain flag refuses.
            if (a.size() > 2)
                inlineValue = a.substr(2);
        }
        if (spec == nullptr)
            throw EUsageError("unknown option " + shown);
        std::vector<std::string>& values = FValues[std::string(spec->Long)];
        if (spec->Value.empty()) {
            if (inlineValue)
                throw EUsageError(shown + " takes no value");
            // A flag stores an empty string, so Value tells a given flag from an absent one.
            values.emplace_back();
        } else if (inlineValue) {
            values.push_back(*inlineValue);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, which lets "--files-from -" work.
            values.push_back(args[++i]);
        } else {
            throw EUsageError(shown + " needs a value (" + std::string(spec->Value) + ")");
        }
    }
}

std::optional<std::string> TCliArgs::Value(std::string_view option) const
{
    const auto it = FValues.find(std::string(option));
    if (it == FValues.end() || it->second.empty())
        return std::nullopt;
    // When an option is repeated, the last one wins; Values gives them all in order.
    return it->second.back();
}

std::vector<std::string> TCliArgs::Values(std::string_view option) const
{
    const auto it = FValues.find(std::string(option));
    return it == FValues.end() ? std::vector<std::string>() : it->second;
}

// The limits apply to a given value only; the fallback is returned unchecked, so it may lie
// outside them.
int32_t TCliArgs::Number(std::string_view option, int32_t lo, int32_t hi, int32_t fallback) const
{
    const std::optional<std::string> text = Value(option);
    return text ? ParseWholeNumber("--" + std::string(option), *text, lo, hi) : fallback;
}

std::optional<TPageRange> TCliArgs::Pages(std::string_view option) const
{
    const std::optional<std::string> text = Value(option);
    if (!text)
        return std::nullopt;
    return ParsePageRange("--" + std::string(option), *text);
}

int32_t ParseWholeNumber(std::string_view what, std::string_view text, int32_t lo, int32_t hi)
{
    int32_t value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" is caught by the pointer
    // check, and 3000000000 by the error code, as it overflows int32_t.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || value < lo || value > hi)
        throw EUsageError(std::string(what) + " needs a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(hi) + ", not \"" + std::string(text) + "\"");
    return value;
}

TPageRange ParsePageRange(std::string_view what, std::string_view text)
{
    const std::string quoted = "\"" + std::string(text) + "\"";
    const std::string wanted = std::string(what) + " needs A-B, A- or N with pages from 1 to 65535, not " + quoted;
    TPageRange range;
    const size_t dash = text.find('-');
    try {
        // Without a dash this reads the whole text. "-5" leaves an empty first part and is
        // refused.
        range.First = ParseWholeNumber(what, text.substr(0, dash), 1, 65535);
        if (dash == std::string_view::npos)
            range.Last = range.First;
        else if (dash + 1 < text.size())
            range.Last = ParseWholeNumber(what, text.substr(dash + 1), 1, 65535);
    } catch (const EUsageError&) {
        // Replaces the message about one number with one that quotes the whole text and names the
        // accepted forms.
        throw EUsageError(wanted);
    }
    // "3-" leaves Last as TPageRange sets it; a Last of 0 has no end to compare with First.
    if (range.Last != 0 && range.Last < range.First)
        throw EUsageError(std::string(what) + " needs a first page no later than the last, not " + quoted);
    return range;
}

std::string OptionHelp(const std::vector<TOptionSpec>& options)
{
    std::string help;
    for (const TOptionSpec& o : options) {
        std::string left = "  ";
        left += o.Short != 0 ? std::string("-") + o.Short + ", " : "    ";
        left += "--" + std::string(o.Long);
        if (!o.Value.empty())
            left += " " + std::string(o.Value);
        // Help starts in column 24. "  -j, --jobs N" has 14 characters and gets 10 spaces; a left
        // part of 24 or more puts its help on the next line, so the two never touch.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left += "\n" + std::string(24, ' ');
        // Help texts may run over lines: later lines are indented alike.
        std::string text;
        for (char c : o.Help) {
            text += c;
            if (c == '\n')
                text += std::string(24, ' ');
        }
        help += left + text + "\n";
    }
    return help;
}
