#include "platform/text/font_thread_scope.h"

#include <QGuiApplication>
#include <algorithm>
#include <sys/types.h>
#include <unistd.h>

#include "platform/base/exceptions.h"
#include "platform/text/face_prototype.h"
#include "platform/text/font_service.h"
#include "platform/text/realized_font.h"

namespace {

thread_local TFontThreadScope* GCurrent = nullptr;

// The scope of a thread that drew without one of its own.
struct TImplicitScope {
    TFontThreadScope* Scope = nullptr;
    ~TImplicitScope()
    {
        // C++ thread-locals end before Qt's per-thread FreeType state, so a
        // thread's fonts go while their faces can still be released. The
        // main thread's would go in exit handlers, after Qt's font caches.
        if (gettid() != getpid())
            delete Scope;
    }
};
thread_local TImplicitScope GImplicit;

// Glyphs are loaded through Qt's font engines, which need the GUI
// application that main makes.
void RequireGuiApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw EFontError("Fonts need a Qt GUI application, made before the first font");
}

}  // namespace

TFontThreadScope::TFontThreadScope(TFontService& service) : FService(service), FOuter(GCurrent)
{
    GCurrent = this;
}

TFontThreadScope::TFontThreadScope() : TFontThreadScope(TFontService::Process()) {}

TFontThreadScope::~TFontThreadScope()
{
    // Fonts first: they hold the prototypes they were made from.
    FRecent.clear();
    FFonts.clear();
    FPrototypes.clear();
    if (GCurrent == this)
        GCurrent = FOuter;
}

TFontThreadScope& TFontThreadScope::Current()
{
    if (GCurrent == nullptr)
        GImplicit.Scope = new TFontThreadScope();
    return *GCurrent;
}

TFontService& TFontThreadScope::CurrentService()
{
    return GCurrent != nullptr ? GCurrent->FService : TFontService::Process();
}

void TFontThreadScope::Remember(const std::shared_ptr<const TRealizedFont>& font)
{
    auto found = std::find(FRecent.begin(), FRecent.end(), font);
    if (found != FRecent.end())
        FRecent.erase(found);
    else if (FRecent.size() >= kRecentFonts)
        FRecent.pop_back();
    FRecent.push_front(font);
}

std::shared_ptr<const TRealizedFont> TFontThreadScope::Realize(const TLogFont& logFont)
{
    const auto found = FFonts.find(logFont);
    if (found != FFonts.end())
        if (auto alive = found->second.lock()) {
            Remember(alive);
            return alive;
        }
    RequireGuiApplication();
    auto made = std::make_shared<const TRealizedFont>(logFont, *this);
    Remember(made);
    // Drop entries of fonts nobody holds any more, so the map stays small.
    std::erase_if(FFonts, [](const auto& entry) { return entry.second.expired(); });
    FFonts.insert_or_assign(logFont, made);
    return made;
}

std::shared_ptr<TFacePrototype> TFontThreadScope::Prototype(const TFontFace& face)
{
    const TFaceFile file{face.Path, face.Index};
    const auto found = FPrototypes.find(file);
    if (found != FPrototypes.end())
        return found->second;
    RequireGuiApplication();
    FService.BeforeLoad(face.Path);
    auto counter = FService.PrototypeCounter();
    std::shared_ptr<TFacePrototype> made(new TFacePrototype, [counter](TFacePrototype* p) {
        delete p;
        --*counter;
    });
    ++*counter;
    LoadPrototype(*made, face);
    FPrototypes.emplace(file, made);
    return made;
}
