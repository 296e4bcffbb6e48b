// The command-line tool's `dump --json` on a whole report file, run as the
// tool runs it. When the command succeeds, what it wrote must be one whole,
// well-formed JSON document: a reader of the output must never meet half a
// document or text that breaks out of its string.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_gui.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_options.h"
#include "platform/text/font_face.h"

namespace {

// A strict JSON checker: true when text is exactly one value and blanks.
class TJsonCheck {
public:
    explicit TJsonCheck(const std::string& text) : FText(text) {}
    bool Document()
    {
        Blank();
        if (!Value(0))
            return false;
        Blank();
        return FAt == FText.size();
    }

private:
    bool Value(int depth)
    {
        if (depth > 64 || FAt >= FText.size())
            return false;
        switch (FText[FAt]) {
        case '{': return Members(depth);
        case '[': return Elements(depth);
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: return Number();
        }
    }
    bool Members(int depth)
    {
        ++FAt;
        Blank();
        if (Take('}'))
            return true;
        do {
            Blank();
            if (!String())
                return false;
            Blank();
            if (!Take(':'))
                return false;
            Blank();
            if (!Value(depth + 1))
                return false;
            Blank();
        } while (Take(','));
        return Take('}');
    }
    bool Elements(int depth)
    {
        ++FAt;
        Blank();
        if (Take(']'))
            return true;
        do {
            Blank();
            if (!Value(depth + 1))
                return false;
            Blank();
        } while (Take(','));
        return Take(']');
    }
    bool String()
    {
        if (!Take('"'))
            return false;
        while (FAt < FText.size()) {
            const auto c = static_cast<unsigned char>(FText[FAt++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (FAt >= FText.size())
                    return false;
                const char e = FText[FAt++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i)
                        if (FAt >= FText.size() || !std::isxdigit(static_cast<unsigned char>(FText[FAt++])))
                            return false;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool Number()
    {
        const size_t start = FAt;
        Take('-');
        while (FAt < FText.size() && (std::isdigit(static_cast<unsigned char>(FText[FAt])) ||
                                      std::string(".eE+-").find(FText[FAt]) != std::string::npos))
            ++FAt;
        return FAt > start && std::isdigit(static_cast<unsigned char>(FText[FAt - 1]));
    }
    bool Word(const char* word)
    {
        const std::string w(word);
        if (FText.compare(FAt, w.size(), w) != 0)
            return false;
        FAt += w.size();
        return true;
    }
    bool Take(char c)
    {
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }
    void Blank()
    {
        while (FAt < FText.size() && std::string(" \t\r\n").find(FText[FAt]) != std::string::npos)
            ++FAt;
    }

    const std::string& FText;
    size_t FAt = 0;
};

// A plain buffer, so that the exit handler that removes the file never
// meets a destroyed string.
char gInputPath[64];

const char* InputPath()
{
    return gInputPath;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    MakeFuzzGuiApplication();
    std::snprintf(gInputPath, sizeof gInputPath, "/tmp/orvel-fuzz-dump-%d.rel", static_cast<int>(::getpid()));
    std::atexit([] { ::unlink(InputPath()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file.flush())
            std::abort();  // the fuzzer's own file; nothing to learn without it
    }
    const TCliCommand* dump = FindCliCommand("dump");
    std::ostringstream out, err;
    int exit = 1;
    try {
        exit = dump->Run(TCliArgs({InputPath(), "--json"}, dump->Options), out, err);
    } catch (const std::exception&) {
        // The tool reports these and exits with 1; nothing may be on stdout.
        exit = 1;
    }
    // The dump streams: after damage, what was read before it stays on
    // standard output, unclosed, and the exit code says so.
    if (exit == 0 && !TJsonCheck(out.str()).Document())
        std::abort();  // a "successful" dump that is not one JSON document
    return 0;
}
