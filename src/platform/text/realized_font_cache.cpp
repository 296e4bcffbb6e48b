#include "platform/text/realized_font.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

#include "platform/text/face_prototype.h"

// The realised-font cache: equal logical fonts share one realised font.

namespace {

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

// The fonts of one thread. A realised font's Qt glyph caches are not safe
// to share between threads, so each thread realises its own; the fonts
// themselves are immutable once made.
struct TThreadFonts {
    std::map<std::string, std::weak_ptr<const TRealizedFont>> Fonts;
    // Most recent first; holding them keeps them in the map above.
    std::deque<std::shared_ptr<const TRealizedFont>> Recent;

    void Remember(const std::shared_ptr<const TRealizedFont>& font)
    {
        auto found = std::find(Recent.begin(), Recent.end(), font);
        if (found != Recent.end())
            Recent.erase(found);
        else if (Recent.size() >= TRealizedFont::kRecentFonts)
            Recent.pop_back();
        Recent.push_front(font);
    }
};

// Never destroyed by exit handlers, like the face prototypes: the glyph
// data of the main thread's fonts must not be released after Qt's font
// caches are gone. Other threads give theirs back with ReleaseThreadFonts
// before they end.
thread_local TThreadFonts* GThreadFonts = nullptr;

TThreadFonts& ThreadFonts()
{
    if (GThreadFonts == nullptr)
        GThreadFonts = new TThreadFonts;
    return *GThreadFonts;
}

}  // namespace

std::shared_ptr<const TRealizedFont> TRealizedFont::Create(const TLogFont& logFont)
{
    TThreadFonts& cache = ThreadFonts();
    const std::string key = KeyOf(logFont);
    auto found = cache.Fonts.find(key);
    if (found != cache.Fonts.end())
        if (auto alive = found->second.lock()) {
            cache.Remember(alive);
            return alive;
        }
    auto made = std::make_shared<const TRealizedFont>(logFont);
    cache.Remember(made);
    // Drop entries of fonts nobody holds any more, so the map stays small.
    for (auto it = cache.Fonts.begin(); it != cache.Fonts.end();)
        it = it->second.expired() ? cache.Fonts.erase(it) : std::next(it);
    cache.Fonts[key] = made;
    return made;
}

void TRealizedFont::ReleaseThreadFonts()
{
    delete GThreadFonts;
    GThreadFonts = nullptr;
    ReleaseThreadPrototypes();
}
