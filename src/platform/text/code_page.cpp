/*
 * Converts text between numbered code pages and Unicode, and picks a page number from a locale or
 * a font charset. Get builds each page once and keeps it; the constructor decodes the 256 single
 * bytes with iconv, marks the lead bytes of double-byte pages and prepares the reverse lookup for
 * the other pages. Decoding then reads these tables, and the characters of byte pairs are added
 * one lead byte at a time when first needed. Encoding opens a converter of its own for each text
 * that is not plain ASCII. Page 0 is the symbol page, which maps byte b to U+F000 + b without
 * iconv.
 */
#include "platform/text/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Zero means no override, so page 0 cannot be forced through it.
std::atomic<int> GAnsiOverride{0};

struct TLocaleCodePage {
    const char* Language;
    int CodePage;
};

// Languages whose Windows ANSI code page is not 1252.
constexpr TLocaleCodePage kLocaleCodePages[] = {
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
    {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"pl", 1250}, {"cs", 1250},
    {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"sq", 1250},
    {"bs", 1250}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"uz", 1254}, {"he", 1255},
    {"iw", 1255}, {"yi", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257},
    {"lv", 1257}, {"et", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},
};

std::string IconvName(int codePage)
{
    if (codePage == 10000)
        return "MACINTOSH";
    return "CP" + std::to_string(codePage);
}

// Decodes one complete byte sequence; 0 when iconv rejects it. Some
// converters (1255, 1258) hold a character back in case a combining mark
// follows, so the converter is flushed before the result is read.
char32_t DecodeBytes(iconv_t cd, const char* bytes, size_t count)
{
    // The handle is used for many sequences in turn, so any state left by the one before is
    // cleared first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for two characters, so that a sequence yielding more than one can be told apart.
    // Exactly one must be written: outLeft has to fall from 8 to 4.
    char32_t out[2] = {0, 0};
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0 ||
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1) ||
        outLeft != sizeof(out) - sizeof(char32_t))
        return 0;
    return out[0];
}

// One character written with an open converter; empty when the code page
// has no bytes for it.
std::string EncodeChar(iconv_t cd, char32_t c)
{
    char32_t in[1] = {c};
    char out[8];
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof(in);
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // An empty result tells Encode to write a question mark instead.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return std::string();
    return std::string(out, outPtr);
}

// Owns one iconv handle and closes it. Copying is forbidden because two owners would close the
// same handle. Opening can fail for a page iconv does not know, so callers check Valid first.
class TIconv {
public:
    // Decoding reads the code page, encoding writes it.
    enum TDirection { kDecode, kEncode };
    explicit TIconv(int codePage, TDirection direction = kDecode)
    {
        const std::string name = IconvName(codePage);
        // Naming the byte order keeps iconv from putting a byte order mark in front. The bytes are
        // read directly as char32_t, which requires a little-endian machine.
        FHandle = direction == kDecode ? iconv_open("UTF-32LE", name.c_str())
                                       : iconv_open(name.c_str(), "UTF-32LE");
    }
    ~TIconv()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    bool Valid() const { return FHandle != iconv_t(-1); }
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

}  // namespace

int TCodePage::AnsiForLocale(std::string_view locale)
{
    std::string lang;
    // Keeps the part before the first separator in lower case: "ru_RU.UTF-8" gives "ru" and so
    // 1251. An empty name, "C" and unlisted languages end at 1252.
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-')
            break;
        // The cast matters because tolower is undefined for negative char values.
        lang += char(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lang == "zh") {
        // Taiwan, Hong Kong and Macau write traditional characters.
        const bool traditional = locale.find("TW") != std::string_view::npos ||
                                 locale.find("HK") != std::string_view::npos ||
                                 locale.find("MO") != std::string_view::npos;
        return traditional ? 950 : 936;
    }
    for (const auto& entry : kLocaleCodePages)
        if (lang == entry.Language)
            return entry.CodePage;
    return 1252;
}

int TCodePage::SystemAnsi()
{
    // The override is read on each call, so a change takes effect at once, while the environment
    // is looked at only once per process.
    if (const int forced = GAnsiOverride.load())
        return forced;
    static const int fromLocale = [] {
        // The first variable that is set and not empty decides, in the order of precedence used
        // for locales.
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value)
                return AnsiForLocale(value);
        }
        return 1252;
    }();
    return fromLocale;
}

int TCodePage::ExchangeSystemAnsi(int codePage)
{
    // Returns the former override, so that a caller can put it back later. Passing 0 returns to
    // the locale's page.
    return GAnsiOverride.exchange(codePage);
}

int TCodePage::ForCharset(uint8_t charset)
{
    // Charset 1 and unknown values follow the system's page; charset 2 gives the symbol page 0.
    switch (charset) {
    case 0: return 1252;
    case 1: return SystemAnsi();
    case 2: return 0;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return SystemAnsi();
    }
}

uint8_t TCodePage::CharsetOf(int codePage)
{
    // The reverse of ForCharset for the fixed charsets, such as 204 and 1251. Page 1252 and
    // unknown pages share the default of 0.
    switch (codePage) {
    case 0: return 2;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    case 437: return 255;
    case 10000: return 77;
    default: return 0;
    }
}

const TCodePage& TCodePage::Get(int codePage)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TCodePage>> pages;
    // The lock is held while a page is built, so two threads cannot build the same one. It is not
    // recursive, so the constructor must not call Get. Pages live on the heap and are not removed,
    // so the returned reference stays valid.
    std::lock_guard guard(lock);
    auto& slot = pages[codePage];
    if (!slot)
        slot = std::make_unique<TCodePage>(codePage);
    return *slot;
}

TCodePage::TCodePage(int number) : FNumber(number)
{
    if (number == 0) {
        for (int b = 0; b < 256; ++b)
            FTable[b] = char32_t(0xF000 + b);
        FillByteOfChar();
        return;
    }
    FDoubleByte = number == 932 || number == 936 || number == 949 || number == 950 ||
                  number == 1361;
    TIconv cd(number);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        char32_t code = cd.Valid() ? DecodeBytes(cd.Handle(), &byte, 1) : 0;
        // DecodeBytes returns 0 both for a failure and for the NUL byte, hence the exception for b
        // = 0. If iconv does not know the page, ASCII bytes stand for themselves and the rest
        // become U+FFFD.
        if (code == 0 && b != 0)
            code = cd.Valid() ? 0xFFFD : char32_t(b < 128 ? b : 0xFFFD);
        FTable[b] = code;
        // A byte that does not decode alone but starts a valid pair is a
        // lead byte of a double-byte code page.
        if (FDoubleByte && code == 0xFFFD && cd.Valid()) {
            // Two trail bytes are tried because neither has to be valid after each lead byte; one
            // success is enough.
            const char pair[2] = {byte, char(0x40)};
            const char pair2[2] = {byte, char(0xA1)};
            FLead[b] = DecodeBytes(cd.Handle(), pair, 2) != 0 ||
                       DecodeBytes(cd.Handle(), pair2, 2) != 0;
        }
    }
    if (number == 10000) {
        // The Macintosh page as Windows reads it: the increment sign and
        // the logo's private-use character, where glibc keeps older ones.
        FTable[0xC6] = 0x2206;
        FTable[0xF0] = 0xF8FF;
    }
    // Runs after the two Macintosh corrections so that the reverse lookup agrees with them.
    // Double-byte pages get no list, so ByteOf returns -1 for them.
    if (!FDoubleByte)
        FillByteOfChar();
}

void TCodePage::FillByteOfChar()
{
    // Sorted by character, then byte, the first match is the lowest byte.
    for (int b = 0; b < 256; ++b)
        if (FTable[b] != 0xFFFD)
            FByteOfChar.emplace_back(FTable[b], uint8_t(b));
    std::sort(FByteOfChar.begin(), FByteOfChar.end());
}

int TCodePage::ByteOf(char32_t code) const
{
    // On the symbol page, 0x41 and 0xF041 both give byte 0x41: the first here, the second through
    // the list.
    if (FNumber == 0 && code < 0x100)
        return int(code);  // symbol text may come as b itself
    auto found = std::lower_bound(FByteOfChar.begin(), FByteOfChar.end(), code,
                                  [](const auto& entry, char32_t c) { return entry.first < c; });
    return found != FByteOfChar.end() && found->first == code ? found->second : -1;
}

std::string TCodePage::Encode(std::u32string_view text) const
{
    std::string out;
    out.reserve(text.size());
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; })) {
        for (char32_t c : text)
            out += char(c);
        return out;
    }
    TIconv cd(FNumber, TIconv::kEncode);
    // The symbol page ends up here for text beyond ASCII. The test for 1252 stops the call from
    // repeating without end when that page cannot be opened either; such characters then become
    // question marks.
    if (!cd.Valid() && FNumber != 1252)
        return Get(1252).Encode(text);
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        const std::string bytes = cd.Valid() ? EncodeChar(cd.Handle(), c) : std::string();
        out += bytes.empty() ? std::string("?") : bytes;
    }
    return out;
}

bool TCodePage::IsLeadByte(uint8_t byte) const
{
    return FLead[byte];
}

std::vector<TCodePage::TChar> TCodePage::DecodeText(std::string_view text) const
{
    std::vector<TChar> out;
    out.reserve(text.size());
    if (!FDoubleByte) {
        // Each character is stored with the offset of its first byte, so a caller can map it back
        // to the text.
        for (size_t i = 0; i < text.size(); ++i)
            out.push_back({FTable[uint8_t(text[i])], uint32_t(i)});
        return out;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]);
        // A lead byte at the very end has no partner and takes its table entry, U+FFFD. A pair
        // that does not decode also gives U+FFFD but uses up both bytes. A valid pair followed by
        // "A" gives offsets 0 and 2.
        if (IsLeadByte(b) && i + 1 < text.size()) {
            const char32_t code = PairRow(b)[uint8_t(text[i + 1])];
            out.push_back({code ? code : char32_t(0xFFFD), uint32_t(i)});
            ++i;
        } else {
            out.push_back({FTable[b], uint32_t(i)});
        }
    }
    return out;
}

const std::array<char32_t, 256>& TCodePage::PairRow(uint8_t lead) const
{
    // Guards the making of a row. A finished row is neither changed nor replaced, so the reference
    // can be used after the lock is released.
    std::lock_guard guard(FPairLock);
    auto& row = FPairs[lead];
    if (!row) {
        // The characters of one lead byte, made once with iconv.
        row = std::make_unique<std::array<char32_t, 256>>();
        TIconv cd(FNumber);
        for (int trail = 0; trail < 256 && cd.Valid(); ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            (*row)[trail] = DecodeBytes(cd.Handle(), pair, 2);
        }
    }
    return *row;
}

std::u16string TCodePage::ToUtf16(std::string_view text) const
{
    std::u16string out;
    out.reserve(text.size());
    for (const TChar& c : DecodeText(text)) {
        if (c.Code >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into 0xD83D and 0xDE00.
            const char32_t v = c.Code - 0x10000;
            out.push_back(char16_t(0xD800 + (v >> 10)));
            out.push_back(char16_t(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(char16_t(c.Code));
        }
    }
    return out;
}

void TCodePage::AppendUtf8(std::string& out, char32_t code)
{
    // Lone surrogates and values beyond the Unicode range have no valid UTF-8 form and are
    // replaced.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}
