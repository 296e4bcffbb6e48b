#include "platform/text/font_service.h"

#include <cctype>
#include <exception>
#include <functional>

#include "platform/base/exceptions.h"

#include "platform/text/face_lookahead.h"

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::size_t TFaceRequestHash::operator()(const TFaceRequest& request) const
{
    std::size_t key = std::hash<std::string>()(request.Family);
    key ^= std::size_t(uint32_t(request.Weight)) << 8 ^ std::size_t(request.Italic) << 1 ^
           std::size_t(request.Pitch) << 2;
    return key;
}

std::size_t TCharsetRequestHash::operator()(const TCharsetRequest& request) const
{
    return TFaceRequestHash()(request.Face) ^ std::size_t(request.Charset) << 20;
}

TFontService::TFontService() : TFontService(TOptions{}) {}

TFontService::TFontService(TOptions options) : FOptions(std::move(options))
{
    if (FOptions.LookAhead) {
        FOwnLookahead = std::make_unique<TFaceLookahead>();
        FLookahead = FOwnLookahead.get();
    }
}

TFontService::~TFontService() = default;

TFontService& TFontService::Process()
{
    static TFontService* service = [] {
        auto* made = new TFontService(TOptions{.BeforeLoad = {}, .LookAhead = false});
        // The program's look-ahead thread also reads fontconfig's
        // configuration while Qt starts (PrepareFontSystem).
        made->FLookahead = &TFaceLookahead::Instance();
        return made;
    }();
    return *service;
}

void TFontService::BeforeLoad(const std::string& what) const
{
    if (FOptions.BeforeLoad)
        FOptions.BeforeLoad(what);
}

const TFontFace& TFontService::Face(const std::string& name, int32_t weight, bool italic,
                                    TFontPitch pitch)
{
    const TFaceRequest request{Lower(name), weight, italic, pitch};
    bool first = false;
    {
        std::lock_guard guard(FLock);
        const auto found = FFaces.find(request);
        if (found != FFaces.end())
            return found->second;
        const auto failed = FFailed.find(request);
        if (failed != FFailed.end())
            throw EFontError(failed->second);
        first = FAsked.insert(request).second;
    }
    BeforeLoad(name);
    std::optional<TFontFace> face;
    try {
        face = MatchFontFace(name, weight, italic, pitch);
    } catch (const EFontError& error) {
        std::lock_guard guard(FLock);
        FFailed.try_emplace(request, error.what());
        throw;
    }
    // A name fontconfig does not know gets its default face: the family's
    // other styles are not worth asking for ahead.
    if (first && !Unknown(request, *face))
        LookAheadFrom(request, name);
    return Publish(request, std::move(*face));
}

bool TFontService::Unknown(const TFaceRequest& request, const TFontFace& face)
{
    if (Lower(face.Family) == request.Family)
        return false;
    std::optional<std::string> known;
    {
        std::lock_guard guard(FLock);
        known = FDefaultFamily;
    }
    if (!known) {
        // No face is named so.
        const std::string nobody = "\x01 no face has this name";
        BeforeLoad(nobody);
        std::string family;
        try {
            family = MatchFontFace(nobody, 400, false, fpDefault).Family;
        } catch (const EFontError&) {
        }
        std::lock_guard guard(FLock);
        if (!FDefaultFamily)
            FDefaultFamily = family;
        known = FDefaultFamily;
    }
    return face.Family == *known;
}

const TFontFace* TFontService::CharsetFace(const TFontFace& usual, const std::string& name,
                                           int32_t weight, bool italic, TFontPitch pitch,
                                           uint8_t charset)
{
    if (!CharsetMayNeedFace(usual, charset))
        return nullptr;
    const TCharsetRequest request{{Lower(name), weight, italic, pitch}, charset};
    {
        std::lock_guard guard(FLock);
        const auto found = FCharsetFaces.find(request);
        if (found != FCharsetFaces.end())
            return found->second ? &*found->second : nullptr;
    }
    BeforeLoad(name);
    std::optional<TFontFace> face = MatchCharsetFace(usual, name, weight, italic, pitch, charset);
    std::lock_guard guard(FLock);
    // The first answer stored is the one every thread uses; elements keep
    // their address when the map grows.
    const auto& stored = FCharsetFaces.try_emplace(request, std::move(face)).first->second;
    return stored ? &*stored : nullptr;
}

const TFontFace& TFontService::Publish(const TFaceRequest& request, TFontFace face)
{
    std::lock_guard guard(FLock);
    // Elements of an unordered map keep their address when it grows.
    return FFaces.try_emplace(request, std::move(face)).first->second;
}

void TFontService::LookAheadFrom(const TFaceRequest& request, const std::string& name)
{
    // Reports that use one style of a family mostly use the others too.
    std::vector<TFaceRequest> siblings;
    {
        std::lock_guard guard(FLock);
        for (const int32_t w : {400, 700})
            for (const bool i : {false, true}) {
                const TFaceRequest other{request.Family, w, i, request.Pitch};
                if (other != request && FAsked.insert(other).second)
                    siblings.push_back(other);
            }
    }
    if (FLookahead == nullptr)
        return;
    for (const TFaceRequest& s : siblings)
        FLookahead->Post([this, s, name] {
            try {
                BeforeLoad(name);
                Publish(s, MatchFontFace(name, s.Weight, s.Italic, s.Pitch));
            } catch (const std::exception&) {
                // Asked for, the face is looked up again and its error raised.
            }
        });
}

std::vector<uint8_t> TFontService::Charsets(const std::string& name)
{
    // Asking fontconfig is slow (a font list per call) and the answer for a
    // face does not change while the program runs.
    {
        std::lock_guard guard(FLock);
        const auto found = FCharsets.find(name);
        if (found != FCharsets.end())
            return found->second;
    }
    std::vector<uint8_t> sets = ProbeFaceCharsets(name, Face(name, 400, false, fpDefault));
    std::lock_guard guard(FLock);
    return FCharsets.try_emplace(name, std::move(sets)).first->second;
}
