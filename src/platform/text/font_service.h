#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text/font_face.h"

class TFaceLookahead;

// A face as it is asked for: the face name in lower case, weight, slant and
// pitch.
struct TFaceRequest {
    std::string Family;
    int32_t Weight = 400;
    bool Italic = false;
    TFontPitch Pitch = fpDefault;

    friend bool operator==(const TFaceRequest&, const TFaceRequest&) = default;
};
struct TFaceRequestHash {
    std::size_t operator()(const TFaceRequest& request) const;
};

// A request for a face that shows a character set.
struct TCharsetRequest {
    TFaceRequest Face;
    uint8_t Charset = 0;

    friend bool operator==(const TCharsetRequest&, const TCharsetRequest&) = default;
};
struct TCharsetRequestHash {
    std::size_t operator()(const TCharsetRequest& request) const;
};

// The owner of everything fonts share between threads: the faces fontconfig
// chose per request, the faces for character sets per request and set,
// and the character sets per face name. Lookups that find nothing are
// remembered as well as those that do, so that a report naming thousands
// of faces that are not installed asks fontconfig once for each. What a thread
// realises (face prototypes, realised fonts) lives in the thread's
// TFontThreadScope, which names the service it draws from.
//
// No lock is held while a face is looked up or loaded: a thread that asks
// for a face another thread is looking up looks it up too, and the first
// answer stored is the one both use, so threads never wait for each other's
// fontconfig work.
class TFontService {
public:
    struct TOptions {
        // Runs on the looking-up thread before each face is asked from
        // fontconfig (with the face name) or loaded from its file (with the
        // path), with no lock of the service held.
        std::function<void(const std::string& what)> BeforeLoad;
        // The other styles of a family are looked up ahead, on a thread of
        // the service's own, when the family is first asked for.
        bool LookAhead = true;
    };

    TFontService();
    explicit TFontService(TOptions options);
    ~TFontService();
    TFontService(const TFontService&) = delete;
    TFontService& operator=(const TFontService&) = delete;

    // The program's service, made on first use and never destroyed: the
    // look-ahead thread may still be looking up while statics are torn down.
    static TFontService& Process();

    // The face for a description, looked up once; references stay valid
    // for the life of the service. Raises EFontError when there is none
    // (each time, from one lookup).
    const TFontFace& Face(const std::string& name, int32_t weight, bool italic,
                          TFontPitch pitch);
    // The face that shows a character set for a request whose usual face
    // cannot (MatchCharsetFace), looked up once per request and set;
    // null when there is none. Pointers stay valid for the life of the
    // service.
    const TFontFace* CharsetFace(const TFontFace& usual, const std::string& name, int32_t weight,
                                 bool italic, TFontPitch pitch, uint8_t charset);
    // The character sets of a face name (FaceCharsets), asked once per name.
    std::vector<uint8_t> Charsets(const std::string& name);

    // Runs the BeforeLoad option, if any.
    void BeforeLoad(const std::string& what) const;

    // Face prototypes alive in the thread scopes of this service, and the
    // count to give each new one so that it is counted while it lives.
    std::size_t LivePrototypes() const { return FLivePrototypes->load(); }
    const std::shared_ptr<std::atomic<std::size_t>>& PrototypeCounter() const
    {
        return FLivePrototypes;
    }

private:
    // Stores a face found for a request unless another thread stored one
    // first; returns the stored one.
    const TFontFace& Publish(const TFaceRequest& request, TFontFace face);
    // The family's other styles, the first time the family is asked for.
    void LookAheadFrom(const TFaceRequest& request, const std::string& name);
    // Whether face is what fontconfig gives for a name it does not know
    // (its default face), asked for a name that is not its family.
    bool Unknown(const TFaceRequest& request, const TFontFace& face);

    TOptions FOptions;
    mutable std::mutex FLock;  // guards the tables below, never held while looking up
    std::unordered_map<TFaceRequest, TFontFace, TFaceRequestHash> FFaces;
    std::unordered_map<TFaceRequest, std::string, TFaceRequestHash> FFailed;  // error messages
    std::unordered_map<TCharsetRequest, std::optional<TFontFace>, TCharsetRequestHash> FCharsetFaces;
    std::optional<std::string> FDefaultFamily;  // of the face for an unknown name
    std::unordered_set<TFaceRequest, TFaceRequestHash> FAsked;
    std::unordered_map<std::string, std::vector<uint8_t>> FCharsets;
    std::shared_ptr<std::atomic<std::size_t>> FLivePrototypes =
        std::make_shared<std::atomic<std::size_t>>(0);
    // Last: its thread ends, finishing the task it runs, before the tables go.
    std::unique_ptr<TFaceLookahead> FOwnLookahead;
    TFaceLookahead* FLookahead = nullptr;
};
