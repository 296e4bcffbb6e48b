#include "platform/text/font_face.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/text/face_lookahead.h"
#include "platform/text/font_service.h"
#include "platform/text/font_thread_scope.h"

namespace {

// Never destroyed, like the file table and the fallback list it guards: the
// look-ahead thread may still use them while the program's statics are torn
// down.
std::mutex& FaceLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// The current configuration, read once on first use. Asked for each time:
// Qt's font database destroys the current configuration with the
// application object, and fontconfig then reads a new one.
FcConfig* Config()
{
    static const bool loaded = FcInit();
    (void)loaded;
    return FcConfigGetCurrent();
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Windows faces whose metric twins fontconfig may not alias on every system.
std::string Substitute(const std::string& name)
{
    const std::string lower = Lower(name);
    if (lower == "arial" || lower == "helvetica" || lower == "ms sans serif" ||
        lower == "microsoft sans serif" || lower == "tahoma" || lower == "verdana" ||
        lower == "segoe ui" || lower.empty())
        return "Liberation Sans";
    if (lower == "times new roman" || lower == "times" || lower == "ms serif")
        return "Liberation Serif";
    if (lower == "courier new" || lower == "courier" || lower == "lucida console")
        return "Liberation Mono";
    return name;
}

int FcWeightOf(int32_t weight)
{
    return FcWeightFromOpenType(std::clamp(weight <= 0 ? 400 : weight, 1, 1000));
}

// The pattern of a request, substituted as for matching.
FcPattern* RequestPattern(const std::string& name, int32_t weight, bool italic, TFontPitch pitch)
{
    FcPattern* pattern = FcPatternCreate();
    // Fontconfig answers a failed allocation with a null pattern, which
    // none of its calls below may be given.
    if (!pattern)
        throw EFontError("Not enough memory to look up the font \"" + name + "\"");
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const std::string twin = Substitute(name);
    if (twin != name)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(twin.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (pitch == fpFixed)
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// A face as a pattern that fontconfig matched or listed describes it.
TFontFace FaceOf(FcPattern* font)
{
    TFontFace face;
    FcChar8* text = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &text) == FcResultMatch)
        face.Path = reinterpret_cast<const char*>(text);
    if (FcPatternGetString(font, FC_FAMILY, 0, &text) == FcResultMatch)
        face.Family = reinterpret_cast<const char*>(text);
    int value = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &value) == FcResultMatch)
        face.Index = value;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &value) == FcResultMatch)
        face.Bold = value >= FC_WEIGHT_DEMIBOLD;
    if (FcPatternGetInteger(font, FC_SLANT, 0, &value) == FcResultMatch)
        face.Italic = value != FC_SLANT_ROMAN;
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars)
        face.Symbol = FcCharSetHasChar(chars, 0xF041) && !FcCharSetHasChar(chars, 'A');
    return face;
}

}  // namespace

TFontFace MatchFontFace(const std::string& name, int32_t weight, bool italic, TFontPitch pitch)
{
    FcPattern* pattern = RequestPattern(name, weight, italic, pitch);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        throw EFontError("No font available for \"" + name + "\"");

    const TFontFace face = FaceOf(match);
    FcPatternDestroy(match);
    if (face.Path.empty())
        throw EFontError("No font file for \"" + name + "\"");
    return face;
}

namespace {

struct TLangCharset {
    const char* Lang;
    uint8_t Charset;
};

// One probe language per Windows character set.
constexpr TLangCharset kLangCharsets[] = {
    {"en", 0},   {"ja", 128}, {"ko", 129}, {"zh-cn", 134}, {"zh-tw", 136}, {"el", 161},
    {"tr", 162}, {"vi", 163}, {"he", 177}, {"ar", 178},    {"lt", 186},    {"ru", 204},
    {"th", 222}, {"pl", 238},
};

// True when path is a directory of ours that nobody else may enter, as Qt
// requires of a runtime folder.
bool PrivateDirectory(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

}  // namespace

// Qt warns on standard error before making the folder itself; this makes
// the folder Qt would make, silently. A name taken by something else gets
// a fresh folder.
void EnsureRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string dir = base + "/runtime-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && !PrivateDirectory(dir)) {
        std::string pattern = base + "/orvel-runtime-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;  // Qt finds its own way and says so
        dir = pattern;
    }
    // mkdir honours the umask; the folder must be exactly 0700.
    chmod(dir.c_str(), 0700);
    if (PrivateDirectory(dir))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
}

void PrepareFontSystem(bool offscreen)
{
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureRuntimeDirectory();
    // fontconfig reads every configuration file of the system before the
    // first face is found: it does so while Qt starts, not after, as the
    // first task of the face look-ahead (one thread more, not two).
    TFaceLookahead::Instance().Post([] { Config(); });
}

std::shared_ptr<const QByteArray> TFontFace::Data() const
{
    // Each file is mapped once and stays mapped for the process: only the
    // tables and glyphs drawn are read in, instead of whole files copied.
    // A file that cannot be mapped is read.
    struct TFile {
        QFile File;
        std::shared_ptr<const QByteArray> Bytes;
    };
    // Never destroyed: Qt's font engines may read the bytes in its own exit
    // handlers.
    static auto* files = new std::map<std::string, std::unique_ptr<TFile>>;
    std::lock_guard guard(FaceLock());
    auto& slot = (*files)[Path];
    if (!slot) {
        slot = std::make_unique<TFile>();
        QFile& file = slot->File;
        file.setFileName(QString::fromStdString(Path));
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly)) {
            const qint64 size = file.size();
            uchar* mapped = size > 0 && size <= INT32_MAX ? file.map(0, size) : nullptr;
            bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                      static_cast<qsizetype>(size))
                           : file.readAll();
        }
        slot->Bytes = std::make_shared<const QByteArray>(std::move(bytes));
    }
    return slot->Bytes;
}

const TFontFace& FindFontFace(const std::string& name, int32_t weight, bool italic,
                              TFontPitch pitch)
{
    return TFontThreadScope::CurrentService().Face(name, weight, italic, pitch);
}

namespace {

struct TFallback {
    TFontFace Face;
    FcCharSet* Chars = nullptr;  // owned, never freed (lives as long as the list)
};
using TFallbackList = std::vector<TFallback>;

// Every scalable face in the order of preference of a plain request, or of
// one for a language when lang is given; symbol faces left out.
TFallbackList* MakeFallbacks(const char* lang)
{
    auto* made = new TFallbackList;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (lang)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(Config(), pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
            continue;
        TFallback entry;
        entry.Face = FaceOf(font);
        if (entry.Face.Path.empty() || entry.Face.Symbol)
            continue;
        entry.Chars = FcCharSetCopy(chars);
        made->push_back(std::move(entry));
    }
    if (set)
        FcFontSetDestroy(set);
    return made;
}

// The fallback lists, built once each: the plain one under the key "".
const TFallbackList& Fallbacks(const char* lang = nullptr)
{
    // Never destroyed (see FaceLock).
    static auto& lists = *new std::map<std::string, TFallbackList*>;
    std::lock_guard guard(FaceLock());
    TFallbackList*& list = lists[lang ? lang : ""];
    if (!list)
        list = MakeFallbacks(lang);
    return *list;
}

const TFontFace* FirstCovering(const TFallbackList& list, char32_t code)
{
    for (const TFallback& entry : list)
        if (FcCharSetHasChar(entry.Chars, FcChar32(code)))
            return &entry.Face;
    return nullptr;
}

bool SameFace(const TFontFace& a, const TFontFace& b)
{
    return a.Path == b.Path && a.Index == b.Index;
}

// Whether a font pattern's languages include lang.
bool CoversLanguage(FcPattern* font, const char* lang)
{
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
}

// The first face of a request's sorted list that covers lang (the usual
// face itself, when it does).
std::optional<TFontFace> CoveringFace(const std::string& name, int32_t weight, bool italic,
                                      TFontPitch pitch, const char* lang)
{
    FcPattern* pattern = RequestPattern(name, weight, italic, pitch);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(Config(), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::optional<TFontFace> found;
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcPattern* font = set->fonts[i];
        TFontFace face = FaceOf(font);
        if (face.Path.empty() || face.Symbol)
            continue;
        if (CoversLanguage(font, lang))
            found = std::move(face);
    }
    if (set)
        FcFontSetDestroy(set);
    return found;
}

}  // namespace

const TFontFace* FallbackFaceFor(char32_t code)
{
    if (code == 0 || code > 0x10FFFF)
        return nullptr;
    return FirstCovering(Fallbacks(), code);
}

const char* LanguageOfCharset(uint8_t charset)
{
    for (const auto& entry : kLangCharsets)
        if (entry.Charset == charset)
            return entry.Lang;
    return nullptr;
}

const TFontFace* FallbackFaceFor(char32_t code, uint8_t charset)
{
    const char* lang = LanguageOfCharset(charset);
    if (!lang || code == 0 || code > 0x10FFFF)
        return FallbackFaceFor(code);
    return FirstCovering(Fallbacks(lang), code);
}

bool CharsetMayNeedFace(const TFontFace& usual, uint8_t charset)
{
    return LanguageOfCharset(charset) != nullptr && charset != ANSI_CHARSET && !usual.Symbol;
}

std::optional<TFontFace> MatchCharsetFace(const TFontFace& usual, const std::string& name,
                                          int32_t weight, bool italic, TFontPitch pitch,
                                          uint8_t charset)
{
    if (!CharsetMayNeedFace(usual, charset))
        return std::nullopt;
    std::optional<TFontFace> face =
        CoveringFace(name, weight, italic, pitch, LanguageOfCharset(charset));
    if (face && SameFace(*face, usual))
        face.reset();
    return face;
}

std::vector<uint8_t> ProbeFaceCharsets(const std::string& name, const TFontFace& face)
{
    // The classic symbol face keeps its one charset even where a
    // Unicode-mapped substitute stands in for it.
    if (face.Symbol || Lower(name) == "symbol")
        return {2};
    std::vector<uint8_t> sets;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face.Path.c_str()));
    FcFontSet* found = nullptr;
    FcObjectSet* objects = FcObjectSetBuild(FC_LANG, nullptr);
    found = FcFontList(Config(), pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcLangSet* langs = nullptr;
    if (found && found->nfont > 0 &&
        FcPatternGetLangSet(found->fonts[0], FC_LANG, 0, &langs) == FcResultMatch) {
        for (const auto& entry : kLangCharsets)
            if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(entry.Lang)) ==
                FcLangEqual)
                sets.push_back(entry.Charset);
    }
    if (found)
        FcFontSetDestroy(found);
    std::sort(sets.begin(), sets.end());
    if (sets.empty())
        sets.push_back(0);
    return sets;
}

std::vector<uint8_t> FaceCharsets(const std::string& name)
{
    return TFontThreadScope::CurrentService().Charsets(name);
}
