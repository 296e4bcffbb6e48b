#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Exit codes of orvel-rel, the same for every command.
constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;   // a file or an output could not be read or written
constexpr int kExitPagesFailed = 2; // some pages (or files of a batch) failed, the rest is done
constexpr int kExitUsage = 64;      // the command line is wrong

// A command line that cannot be understood: main shows it with the
// command's usage and exits with kExitUsage.
class EUsageError : public std::runtime_error {
public:
    explicit EUsageError(const std::string& message) : std::runtime_error(message) {}
};

// One option of a command. Value names the option's value in the help
// ("N", "FILE"); an option without one is a switch.
struct TOptionSpec {
    std::string_view Long;  // without the dashes: "page"
    char Short = 0;         // 'o' for -o, or none
    std::string_view Value; // empty for a switch
    std::string_view Help;
};

// Pages First..Last: "A-B", "A-" (to the end, Last 0) or "N".
struct TPageRange {
    int32_t First = 1;
    int32_t Last = 0;
};

// The arguments of one command, parsed against its option table:
// "--opt value", "--opt=value", "-o value", "-ovalue", switches, and "--"
// after which everything is an operand; "-" alone is an operand.
class TCliArgs {
public:
    // Raises EUsageError for an option the table does not have, a missing
    // value or a value given to a switch.
    TCliArgs(const std::vector<std::string>& args, const std::vector<TOptionSpec>& options);

    bool Has(std::string_view option) const { return FValues.count(std::string(option)) > 0; }
    // The last value given, if any.
    std::optional<std::string> Value(std::string_view option) const;
    // Every value given, in order (options that may be repeated).
    std::vector<std::string> Values(std::string_view option) const;
    // A whole number from lo to hi, or fallback when the option is absent.
    int32_t Number(std::string_view option, int32_t lo, int32_t hi, int32_t fallback) const;
    std::optional<TPageRange> Pages(std::string_view option) const;
    const std::vector<std::string>& Operands() const { return FOperands; }

private:
    std::map<std::string, std::vector<std::string>> FValues;
    std::vector<std::string> FOperands;
};

// A whole number from lo to hi; raises EUsageError naming `what`.
int32_t ParseWholeNumber(std::string_view what, std::string_view text, int32_t lo, int32_t hi);
// "A-B", "A-" or "N" with pages from 1 to 65535; raises EUsageError.
TPageRange ParsePageRange(std::string_view what, std::string_view text);

// The option lines of a command's --help, from its table.
std::string OptionHelp(const std::vector<TOptionSpec>& options);
