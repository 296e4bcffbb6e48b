#include "platform/text/realized_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "platform/text/code_page.h"
#include "platform/text/font_face.h"
#include "platform/text/measured_width.h"
#include "platform/base/rounding.h"

namespace {

// Largest em height we realise; stored heights beyond it are drawn this
// size rather than making the rasteriser work on absurd glyphs.
constexpr double kMaxEmPixels = 16384;
constexpr int32_t kDefaultHeight = -16;

uint16_t U16(const QByteArray& t, int offset)
{
    if (offset < 0 || offset + 2 > t.size())
        return 0;
    return uint16_t((uint8_t(t[offset]) << 8) | uint8_t(t[offset + 1]));
}

int16_t S16(const QByteArray& t, int offset)
{
    return int16_t(U16(t, offset));
}

uint32_t U32(const QByteArray& t, int offset)
{
    return (uint32_t(U16(t, offset)) << 16) | U16(t, offset + 2);
}

// Rounds a scaled metric half away from zero, as the font system does.
int32_t Scale(double units, double em, double upem)
{
    const double v = units * em / upem;
    return Round(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

uint8_t CharsetOfCodePage(int codePage)
{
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

// The standard encoding of the classic symbol face, bytes 0x20..0xFF to
// Unicode (0: undefined). Its substitutes here are Unicode-mapped, so a
// symbol-charset byte finds its glyph through this table.
constexpr char16_t kSymbolEncoding[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x0000, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,
};

// The face of a font file as Qt's font database knows it (registered once).
QRawFont DatabaseFont(const TFontFace& face)
{
    static std::mutex lock;
    static std::map<std::string, QString> families;
    QString family;
    {
        std::lock_guard guard(lock);
        auto found = families.find(face.Path);
        if (found == families.end()) {
            const int id = QFontDatabase::addApplicationFont(QString::fromStdString(face.Path));
            const QStringList names =
                id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            found = families.emplace(face.Path, names.isEmpty() ? QString() : names.first()).first;
        }
        family = found->second;
    }
    if (family.isEmpty())
        return QRawFont();
    QFont font(family);
    font.setPixelSize(64);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setWeight(face.Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(face.Italic);
    return QRawFont::fromFont(font);
}

// The average character width the way the classic faces state it: the
// letters a-z and the space weighted by their frequency in English text.
// Newer builds of metric-compatible faces average over all glyphs instead,
// which would make stored widths stretch their text wrongly. Faces that
// lack a letter keep the width their tables state.
double AverageWidthUnits(const QRawFont& raw, double upem, int16_t stated)
{
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                     56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166};
    QChar chars[27];
    for (int i = 0; i < 26; ++i)
        chars[i] = QChar(char16_t(u'a' + i));
    chars[26] = QChar(u' ');
    quint32 glyphs[27] = {};
    int count = 27;
    raw.glyphIndexesForChars(chars, 27, glyphs, &count);
    for (quint32 g : glyphs)
        if (g == 0)
            return stated;
    QRawFont units = raw;
    units.setPixelSize(upem);
    QPointF advances[27];
    units.advancesForGlyphIndexes(glyphs, advances, 27,
                                  QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    double sum = 0;
    for (int i = 0; i < 27; ++i)
        sum += advances[i].x() * kWeights[i];
    return sum / 1000;
}

// What every size of one face shares: the loaded face, its metric tables
// and, per code page, the glyph of each byte with its advance in font units.
struct TFacePrototype {
    QRawFont Raw;
    QRawFont Units;  // the face at a pixel size of one em in font units
    QByteArray Os2, Hhea, Post;
    double Upem = 2048;
    double AverageUnits = 0;  // average character width in font units
    struct TTable {
        std::array<uint32_t, 256> Glyphs{};
        std::array<double, 256> Advances{};  // font units
        // (character, byte) for every byte with a glyph, sorted: the
        // reverse lookup of Unicode text. Empty for double-byte pages,
        // whose lone bytes are not characters.
        std::vector<std::pair<char32_t, uint8_t>> ByteOfChar;
    };
    std::map<std::pair<int, bool>, TTable> Tables;
};

std::mutex& PrototypeLock()
{
    static std::mutex lock;
    return lock;
}

// The faces in font units are shared by every size of a face; one caller
// at a time asks them for advances.
std::mutex& UnitsLock()
{
    static std::mutex lock;
    return lock;
}

TFacePrototype& PrototypeOf(const TFontFace& face)
{
    // Never destroyed: Qt's font engines must not be released by exit
    // handlers after the application object and Qt's font caches are gone.
    static auto& prototypes = *new std::map<std::pair<std::string, int>, TFacePrototype>;
    auto [it, made] = prototypes.try_emplace({face.Path, face.Index});
    TFacePrototype& p = it->second;
    if (!made)
        return p;
    p.Raw.loadFromData(*face.Data(), 64, QFont::PreferNoHinting);
    // The same face through Qt's font database can be embedded in PDF
    // output (a face known only from its bytes is drawn as outlines); it is
    // used when it is the very same font.
    const QRawFont known = DatabaseFont(face);
    if (known.isValid() && p.Raw.isValid() && known.fontTable("head") == p.Raw.fontTable("head") &&
        known.fontTable("name") == p.Raw.fontTable("name"))
        p.Raw = known;
    if (p.Raw.isValid()) {
        p.Os2 = p.Raw.fontTable("OS/2");
        p.Hhea = p.Raw.fontTable("hhea");
        p.Post = p.Raw.fontTable("post");
        if (p.Raw.unitsPerEm() > 0)
            p.Upem = p.Raw.unitsPerEm();
        // Advances at a pixel size of one em in font units are the design units.
        p.Units = p.Raw;
        p.Units.setPixelSize(p.Upem);
        p.AverageUnits = AverageWidthUnits(p.Raw, p.Upem, S16(p.Os2, 2));
    }
    return p;
}

// The glyphs of the 256 bytes in a code page. A symbol face keeps its
// glyphs at U+F000 + b, a text face at b; a Unicode-mapped stand-in for the
// symbol face may hold them at their real code points. Missing characters
// try the other places in turn.
const TFacePrototype::TTable& TableOf(TFacePrototype& p, const TCodePage& codePage,
                                      bool symbolFace)
{
    auto [it, made] = p.Tables.try_emplace({codePage.Number(), symbolFace});
    TFacePrototype::TTable& table = it->second;
    if (!made || !p.Raw.isValid())
        return table;
    QChar chars[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t code = codePage.Decode(uint8_t(b));
        chars[b] = QChar(code < 0x10000 ? char16_t(code) : char16_t(0xFFFD));
    }
    int count = 256;
    quint32 glyphs[256] = {};
    p.Raw.glyphIndexesForChars(chars, 256, glyphs, &count);
    for (int b = 0; b < 256; ++b) {
        if (glyphs[b] != 0)
            continue;
        const char32_t code = codePage.Decode(uint8_t(b));
        char16_t others[3] = {0, 0, 0};
        if (code >= 0xF000 && code <= 0xF0FF) {
            others[0] = char16_t(code - 0xF000);
            if (symbolFace && others[0] >= 0x20)
                others[1] = kSymbolEncoding[others[0] - 0x20];
        } else if (code < 0x100) {
            others[0] = char16_t(0xF000 + code);
        }
        for (char16_t other : others) {
            if (!other || glyphs[b] != 0)
                continue;
            QChar alt(other);
            quint32 g = 0;
            int n = 1;
            p.Raw.glyphIndexesForChars(&alt, 1, &g, &n);
            glyphs[b] = g;
        }
    }
    QPointF advances[256];
    {
        std::lock_guard guard(UnitsLock());
        p.Units.advancesForGlyphIndexes(glyphs, advances, 256,
                                        QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    }
    for (int b = 0; b < 256; ++b) {
        table.Glyphs[b] = glyphs[b];
        table.Advances[b] = advances[b].x();
    }
    if (!codePage.DoubleByte()) {
        // The lowest byte wins where two show the same character: sorted by
        // character, then byte, the first match is the lowest byte.
        for (int b = 0; b < 256; ++b) {
            const char32_t code = codePage.Decode(uint8_t(b));
            if (glyphs[b] != 0 && code != 0xFFFD)
                table.ByteOfChar.emplace_back(code, uint8_t(b));
        }
        std::sort(table.ByteOfChar.begin(), table.ByteOfChar.end());
    }
    return table;
}

std::string KeyOf(const TLogFont& f)
{
    std::string key = f.FaceName;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    key += '|' + std::to_string(f.Height) + '|' + std::to_string(f.Width) + '|' +
           std::to_string(f.Escapement) + '|' + std::to_string(f.Orientation) + '|' +
           std::to_string(f.Weight) + '|' + std::to_string(int(f.Italic)) +
           std::to_string(int(f.Underline)) + std::to_string(int(f.StrikeOut)) + '|' +
           std::to_string(int(f.Charset)) + '|' + std::to_string(int(f.Pitch));
    return key;
}

}  // namespace

TLogFont LogFontOf(const TFont& font)
{
    TLogFont f;
    f.Height = font.Height();
    f.Width = font.Width();
    f.Escapement = font.Escapement();
    f.Orientation = font.Orientation();
    f.Weight = font.Weight();
    f.Italic = font.Italic();
    f.Underline = font.Underline();
    f.StrikeOut = font.StrikeOut();
    f.Charset = font.Charset();
    f.Pitch = font.Pitch();
    f.FaceName = font.Name();
    return f;
}

std::shared_ptr<const TRealizedFont> TRealizedFont::Create(const TLogFont& logFont)
{
    static std::mutex lock;
    static std::map<std::string, std::weak_ptr<const TRealizedFont>> fonts;
    // Most recent first; holding them keeps them in the map above. Never
    // destroyed, like the face prototypes: their glyph data must not be
    // released by exit handlers after Qt's font caches are gone.
    static auto& recent = *new std::deque<std::shared_ptr<const TRealizedFont>>;
    auto remember = [](const std::shared_ptr<const TRealizedFont>& font) {
        auto found = std::find(recent.begin(), recent.end(), font);
        if (found != recent.end())
            recent.erase(found);
        else if (recent.size() >= kRecentFonts)
            recent.pop_back();
        recent.push_front(font);
    };
    const std::string key = KeyOf(logFont);
    {
        std::lock_guard guard(lock);
        auto found = fonts.find(key);
        if (found != fonts.end())
            if (auto alive = found->second.lock()) {
                remember(alive);
                return alive;
            }
    }
    auto made = std::make_shared<const TRealizedFont>(logFont);
    std::lock_guard guard(lock);
    // Another thread may have made the same font meanwhile; keep one.
    if (auto other = fonts[key].lock()) {
        remember(other);
        return other;
    }
    remember(made);
    // Drop entries of fonts nobody holds any more, so the map stays small.
    for (auto it = fonts.begin(); it != fonts.end();)
        it = it->second.expired() ? fonts.erase(it) : std::next(it);
    fonts[key] = made;
    return made;
}

TRealizedFont::TRealizedFont(const TLogFont& logFont) : FLogFont(logFont)
{
    if (FLogFont.Height == 0)
        FLogFont.Height = kDefaultHeight;
    const int32_t weight = FLogFont.Weight <= 0 ? 400 : std::min(FLogFont.Weight, 1000);
    const TFontFace& face =
        FindFontFace(FLogFont.FaceName, weight, FLogFont.Italic, FLogFont.Pitch);
    FFamily = face.Family;
    std::string lower = FLogFont.FaceName;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    FSymbolFace = lower == "symbol";
    FSyntheticBold = weight >= 600 && !face.Bold;
    FSyntheticItalic = FLogFont.Italic && !face.Italic;
    EnsureFontSystem();
    // Prototypes are shared by every realised font; one at a time makes them.
    std::lock_guard guard(PrototypeLock());
    TFacePrototype& prototype = PrototypeOf(face);
    FRawFont = prototype.Raw;
    FOwnFace.Units = prototype.Units;
    FOwnFace.Upem = prototype.Upem;

    int codePage = TCodePage::ForCharset(FLogFont.Charset);
    if (FLogFont.Charset == DEFAULT_CHARSET && (face.Symbol || FSymbolFace))
        codePage = 0;
    FCodePage = &TCodePage::Get(codePage);
    FMetrics.CharSet = CharsetOfCodePage(codePage);
    FMetrics.Weight = weight;
    FMetrics.Italic = FLogFont.Italic;
    FMetrics.Underlined = FLogFont.Underline;
    FMetrics.StruckOut = FLogFont.StrikeOut;
    ReadMetrics(prototype.Os2, prototype.Hhea, prototype.Post, prototype.Upem,
                prototype.AverageUnits);
    FOwnFace.Raw = FRawFont;
    FPixelsPerEm = FEmPixels * FHorizontalScale;
    const TFacePrototype::TTable& table = TableOf(prototype, *FCodePage, FSymbolFace);
    FillByteTables(table.Glyphs.data(), table.Advances.data(), prototype.Upem);
    FByteOfChar = table.ByteOfChar;
}

void TRealizedFont::ReadMetrics(const QByteArray& os2, const QByteArray& hhea,
                                const QByteArray& post, double upem, double averageUnits)
{
    double winAscent = U16(os2, 74);
    double winDescent = U16(os2, 76);
    if (winAscent + winDescent <= 0) {
        winAscent = std::max<int>(S16(hhea, 4), 1);
        winDescent = std::abs(S16(hhea, 6));
    }
    const double cellUnits = winAscent + winDescent;

    // A negative height is the em; a positive one the cell (ascent + descent).
    const double asked = std::min(std::abs(double(FLogFont.Height)), kMaxEmPixels);
    FEmPixels = FLogFont.Height < 0 ? asked : asked * upem / cellUnits;
    FEmPixels = std::clamp(FEmPixels, 1.0, kMaxEmPixels);
    if (FRawFont.isValid())
        FRawFont.setPixelSize(FEmPixels);

    FMetrics.Ascent = Scale(winAscent, FEmPixels, upem);
    FMetrics.Descent = FLogFont.Height > 0 ? Round(asked) - FMetrics.Ascent
                                           : Scale(winDescent, FEmPixels, upem);
    FMetrics.Height = FMetrics.Ascent + FMetrics.Descent;
    FMetrics.InternalLeading = std::max(0, FMetrics.Height - Round(FEmPixels));
    const double hheaSpan = double(S16(hhea, 4)) - S16(hhea, 6);
    const double lineGap = S16(hhea, 8);
    FMetrics.ExternalLeading =
        std::max(0, Scale(std::max(0.0, lineGap - (cellUnits - hheaSpan)), FEmPixels, upem));
    FMetrics.AveCharWidth = Scale(averageUnits, FEmPixels, upem);
    FMetrics.MaxCharWidth = Scale(U16(hhea, 10), FEmPixels, upem);
    const double natural = averageUnits * FEmPixels / upem;
    if (FLogFont.Width > 0 && natural > 0) {
        FHorizontalScale = std::clamp(FLogFont.Width / natural, 1.0 / 64, 64.0);
        FMetrics.AveCharWidth = Round(std::min<double>(FLogFont.Width, natural * 64));
        FMetrics.MaxCharWidth = Round(U16(hhea, 10) * FEmPixels / upem * FHorizontalScale);
    }

    const bool fixed = U32(post, 12) != 0 || (os2.size() > 35 && uint8_t(os2[35]) == 9);
    const uint8_t serif = os2.size() > 33 ? uint8_t(os2[33]) : 0;
    uint8_t family = 0x20;  // sans serif
    if (fixed)
        family = 0x30;
    else if (serif >= 2 && serif <= 10)
        family = 0x10;
    FMetrics.PitchAndFamily = uint8_t(family | TMPF_TRUETYPE | TMPF_VECTOR |
                                      (fixed ? 0 : TMPF_FIXED_PITCH));
    FMetrics.Overhang = 0;

    if (post.size() >= 12) {
        FUnderlineOffset = std::max(1, -Scale(S16(post, 8), FEmPixels, upem));
        FUnderlineThickness = std::max(1, Scale(S16(post, 10), FEmPixels, upem));
    } else {
        FUnderlineOffset = std::max(1, FMetrics.Descent / 2);
        FUnderlineThickness = std::max(1, Round(FEmPixels / 14));
    }
    if (os2.size() >= 30) {
        FStrikeOutThickness = std::max(1, Scale(S16(os2, 26), FEmPixels, upem));
        FStrikeOutOffset = -Scale(S16(os2, 28), FEmPixels, upem);
    } else {
        FStrikeOutThickness = FUnderlineThickness;
        FStrikeOutOffset = -FMetrics.Ascent / 3;
    }
}

void TRealizedFont::FillByteTables(const uint32_t* glyphs, const double* units, double upem)
{
    for (int b = 0; b < 256; ++b) {
        FChars[b] = FCodePage->Decode(uint8_t(b));
        FGlyphs[b] = glyphs[b];
        FMeasured[b] = MeasuredAdvance(units[b], upem);
    }
    // The pitch bit is named "fixed" but set for variable-pitch faces.
    if ((FMetrics.PitchAndFamily & TMPF_FIXED_PITCH) == 0)
        FMeasured.fill(FMeasured['A']);
}

int TRealizedFont::ByteOf(char32_t code) const
{
    if (FCodePage->Number() == 0) {
        // Symbol text reaches us as U+F000 + b or as b itself.
        if (code >= 0xF000 && code <= 0xF0FF)
            return int(code - 0xF000);
        return code < 0x100 ? int(code) : -1;
    }
    auto found = std::lower_bound(FByteOfChar.begin(), FByteOfChar.end(), code,
                                  [](const auto& entry, char32_t c) { return entry.first < c; });
    return found != FByteOfChar.end() && found->first == code ? found->second : -1;
}

void TRealizedFont::LookUp(char32_t code, uint32_t& glyph, int32_t& measured) const
{
    LookUpIn(FOwnFace, code, glyph, measured);
}

void TRealizedFont::LookUpIn(const TFaceFonts& face, char32_t code, uint32_t& glyph,
                             int32_t& measured)
{
    glyph = 0;
    measured = 0;
    if (!face.Raw.isValid())
        return;
    QChar ch[2];
    int length = 1;
    if (code >= 0x10000) {
        ch[0] = QChar(char16_t(0xD800 + ((code - 0x10000) >> 10)));
        ch[1] = QChar(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        length = 2;
    } else {
        ch[0] = QChar(char16_t(code));
    }
    quint32 glyphs[2] = {};
    int n = 2;
    face.Raw.glyphIndexesForChars(ch, length, glyphs, &n);
    glyph = glyphs[0];
    if (!face.Units.isValid())
        return;
    QPointF a;
    {
        std::lock_guard guard(UnitsLock());
        face.Units.advancesForGlyphIndexes(&glyph, &a, 1,
                                           QRawFont::SeparateAdvances |
                                               QRawFont::UseDesignMetrics);
    }
    measured = MeasuredAdvance(a.x(), face.Upem);
}

TRealizedFont::TFaceFonts TRealizedFont::FallbackFor(char32_t code) const
{
    const TFontFace* face = FallbackFaceFor(code);
    if (!face)
        return TFaceFonts();
    std::lock_guard guard(FFallbackLock);
    for (const auto& [path, fonts] : FFallbacks)
        if (path == face->Path)
            return fonts;
    TFaceFonts fonts;
    {
        std::lock_guard prototypes(PrototypeLock());
        const TFacePrototype& prototype = PrototypeOf(*face);
        fonts.Raw = prototype.Raw;
        fonts.Units = prototype.Units;
        fonts.Upem = prototype.Upem;
    }
    if (fonts.Raw.isValid())
        fonts.Raw.setPixelSize(FEmPixels);
    FFallbacks.emplace_back(face->Path, fonts);
    return fonts;
}

int32_t TRealizedFont::ScaledWidthOf(int64_t units) const
{
    return ScaleMeasuredWidth(units, FPixelsPerEm);
}

void TRealizedFont::PlaceAdvances(TLayout& out) const
{
    int64_t units = 0;
    int32_t placed = 0;
    for (int32_t& advance : out.ByteAdvances) {
        units += advance;
        const int32_t next = ScaledWidthOf(units);
        advance = next - placed;
        placed = next;
    }
    out.Width = placed;
}

void TRealizedFont::Layout(std::string_view text, TLayout& out) const
{
    out.GlyphFace.clear();
    out.Faces.clear();
    out.Glyphs.clear();
    out.GlyphByte.clear();
    out.ByteAdvances.assign(text.size(), 0);
    out.Width = 0;
    if (!FCodePage->DoubleByte()) {
        out.Glyphs.resize(text.size());
        out.GlyphByte.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t b = uint8_t(text[i]);
            out.Glyphs[i] = FGlyphs[b];
            out.GlyphByte[i] = int32_t(i);
            out.ByteAdvances[i] = FMeasured[b];
        }
        PlaceAdvances(out);
        return;
    }
    for (const TCodePage::TChar& c : FCodePage->DecodeText(text)) {
        uint32_t glyph = 0;
        int32_t measured = 0;
        LookUp(c.Code, glyph, measured);
        out.Glyphs.push_back(glyph);
        out.GlyphByte.push_back(int32_t(c.ByteIndex));
        out.ByteAdvances[c.ByteIndex] = measured;
    }
    PlaceAdvances(out);
}

uint16_t TRealizedFont::UseFallback(char32_t code, uint32_t& glyph, int32_t& measured,
                                    TLayout& out) const
{
    const TFaceFonts fallback = FallbackFor(code);
    uint32_t g = 0;
    int32_t m = 0;
    LookUpIn(fallback, code, g, m);
    if (g == 0)
        return 0;
    glyph = g;
    measured = m;
    for (size_t i = 0; i < out.Faces.size(); ++i)
        if (out.Faces[i] == fallback.Raw)
            return uint16_t(i + 1);
    out.Faces.push_back(fallback.Raw);
    return uint16_t(out.Faces.size());
}

void TRealizedFont::Layout(std::u16string_view text, TLayout& out) const
{
    out.GlyphFace.clear();
    out.Faces.clear();
    out.Glyphs.clear();
    out.GlyphByte.clear();
    out.ByteAdvances.assign(text.size(), 0);
    out.Width = 0;
    out.Glyphs.reserve(text.size());
    out.GlyphByte.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t first = i;
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // an unpaired surrogate
        }
        uint32_t glyph = 0;
        int32_t measured = 0;
        uint16_t face = 0;
        const int byte = ByteOf(code);
        if (byte >= 0) {
            glyph = FGlyphs[size_t(byte)];
            measured = FMeasured[size_t(byte)];
        } else {
            LookUp(code, glyph, measured);
            if (glyph == 0 && code >= 0x20 && code != 0xFFFD)
                face = UseFallback(code, glyph, measured, out);
        }
        if (face != 0 && out.GlyphFace.empty())
            out.GlyphFace.assign(out.Glyphs.size(), 0);
        if (!out.GlyphFace.empty())
            out.GlyphFace.push_back(face);
        out.Glyphs.push_back(glyph);
        out.GlyphByte.push_back(int32_t(first));
        out.ByteAdvances[first] = measured;
    }
    PlaceAdvances(out);
}

int64_t TRealizedFont::TextWidth(std::u16string_view text) const
{
    TLayout layout;
    Layout(text, layout);
    return layout.Width;
}

TSize TRealizedFont::TextExtent(std::u16string_view text) const
{
    const int64_t w = TextWidth(text);
    return TSize{int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)), FMetrics.Height};
}

int64_t TRealizedFont::TextWidth(std::string_view text) const
{
    if (!FCodePage->DoubleByte()) {
        int64_t units = 0;
        for (char c : text)
            units += FMeasured[uint8_t(c)];
        return ScaledWidthOf(units);
    }
    TLayout layout;
    Layout(text, layout);
    return layout.Width;
}

TSize TRealizedFont::TextExtent(std::string_view text) const
{
    const int64_t w = TextWidth(text);
    return TSize{int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)), FMetrics.Height};
}
