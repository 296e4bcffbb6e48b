#include "engine/ansi_text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/text/code_page.h"

namespace {

// Encodes one character with an open converter; empty when it has no
// encoding in the target code page.
std::string EncodeOne(iconv_t converter, char32_t c)
{
    char32_t in[1] = {c};
    char out[8];
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof(in);
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return std::string();
    return std::string(out, outPtr);
}

} // namespace

std::string UnicodeToAnsi(const std::u32string& text)
{
    std::string result;
    result.reserve(text.size());
    bool ascii = true;
    for (char32_t c : text)
        ascii = ascii && c < 0x80;
    if (ascii) {
        for (char32_t c : text)
            result += static_cast<char>(c);
        return result;
    }
    const std::string target = "CP" + std::to_string(TCodePage::SystemAnsi());
    iconv_t converter = iconv_open(target.c_str(), "UTF-32LE");
    if (converter == reinterpret_cast<iconv_t>(-1))
        converter = iconv_open("CP1252", "UTF-32LE");
    for (char32_t c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
            continue;
        }
        std::string bytes;
        if (converter != reinterpret_cast<iconv_t>(-1))
            bytes = EncodeOne(converter, c);
        result += bytes.empty() ? std::string("?") : bytes;
    }
    if (converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(converter);
    return result;
}
