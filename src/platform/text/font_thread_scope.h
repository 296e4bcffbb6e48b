#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/text/log_font.h"

class TFontService;
class TRealizedFont;
struct TFacePrototype;
struct TFontFace;

// A face file and the index of the face in it.
using TFaceFile = std::pair<std::string, int>;
struct TFaceFileHash {
    std::size_t operator()(const TFaceFile& file) const
    {
        return std::hash<std::string>()(file.first) ^ std::size_t(file.second);
    }
};

// What one drawing thread has realised: its face prototypes and its
// realised fonts, keyed by logical font. Qt keeps FreeType's state per
// thread and a face loaded on one thread must not draw on another, so each
// thread loads its own; nothing here is shared, and nothing here takes a
// lock.
//
// A thread holds a scope for as long as it draws; the scope's end frees
// what the thread realised (fonts still held elsewhere keep their faces).
// Scopes nest: the innermost one of a thread is its current scope. A thread
// that draws without a scope gets one from the program's service, ended
// with the thread; the main thread's is never ended, because Qt's font
// engines must not be released by exit handlers after the application
// object is gone.
class TFontThreadScope {
public:
    // The most recently asked-for fonts (this many) are kept alive by the
    // scope itself, so a caller that realises and drops the same few fonts
    // again and again (a metafile selecting fonts per record) loads each
    // only once.
    static constexpr std::size_t kRecentFonts = 64;

    explicit TFontThreadScope(TFontService& service);
    TFontThreadScope();  // the program's service
    ~TFontThreadScope();
    TFontThreadScope(const TFontThreadScope&) = delete;
    TFontThreadScope& operator=(const TFontThreadScope&) = delete;

    // The calling thread's current scope, made for it when it has none.
    static TFontThreadScope& Current();
    // The service of the calling thread's current scope, or the program's
    // when the thread has no scope (no scope is made for it).
    static TFontService& CurrentService();

    TFontService& Service() const { return FService; }

    // A shared realised font for a logical font; equal fonts (TLogFontSameFont)
    // give the same object while it is alive.
    std::shared_ptr<const TRealizedFont> Realize(const TLogFont& logFont);
    // This thread's prototype of a face, loaded on first use. Raises
    // EFontError when the program has no Qt GUI application.
    std::shared_ptr<TFacePrototype> Prototype(const TFontFace& face);

    // Realised fonts and prototypes this scope holds.
    std::size_t FontCount() const { return FFonts.size(); }
    std::size_t PrototypeCount() const { return FPrototypes.size(); }

private:
    void Remember(const std::shared_ptr<const TRealizedFont>& font);

    TFontService& FService;
    TFontThreadScope* FOuter;
    std::unordered_map<TFaceFile, std::shared_ptr<TFacePrototype>, TFaceFileHash> FPrototypes;
    std::unordered_map<TLogFont, std::weak_ptr<const TRealizedFont>, TLogFontHash,
                       TLogFontSameFont>
        FFonts;
    // Most recent first; holding them keeps them in the map above.
    std::deque<std::shared_ptr<const TRealizedFont>> FRecent;
};
