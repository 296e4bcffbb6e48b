#include "platform/text/realized_font.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>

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

}  // namespace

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
