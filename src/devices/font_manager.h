#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "devices/base_font_handler.h"

class TFont;

// Measures text widths without a printer, from one resolution-free
// handler per distinct font description, made on first use and kept for
// the life of the manager.
class TRPFontManager {
public:
    TRPFontManager();
    TRPFontManager(const TRPFontManager&) = delete;
    TRPFontManager& operator=(const TRPFontManager&) = delete;

    // Face name, "|", charset in decimal, then "|B" (bold), "|I" (italic),
    // "|V" or "|F" (variable or fixed pitch; nothing for the default).
    // Size, colour, underline and strike-out are not part of it.
    static std::string FontKey(const TFont& font);

    // The cached handler for the font's key, measured on first use. An
    // exception while measuring passes on and nothing is cached.
    const TRPBaseFontHandler& HandlerFor(const TFont& font);

    // Width of the text in pixels at the font's height and resolution.
    int32_t MeasureWidth(const TFont& font, std::string_view text);

    // Number of handlers made so far.
    size_t HandlerCount() const;

private:
    // Keys compare without regard to (ASCII) case.
    struct TKeyLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using THandlers = std::map<std::string, std::unique_ptr<TRPBaseFontHandler>, TKeyLess>;

    const TRPBaseFontHandler* Find(std::string_view key) const;

    THandlers FHandlers;
    // Tells this manager's handlers apart from those of one that lived at
    // the same address before, in the threads' recent-handler caches.
    uint64_t FGeneration;
};

// Serialises access to the handler cache. Created at process start.
extern std::mutex GFontLock;
// The process-wide font manager. Created at process start, destroyed at
// its end with every handler.
extern TRPFontManager GFontManager;
