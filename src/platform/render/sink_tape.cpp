/*
 * Records drawing calls as closures and replays them on another sink. Each drawing method captures
 * its arguments by value and hands them to Keep, which pairs them with an owning copy of the draw
 * state, adds to the byte estimate and appends to FCalls. Play runs the closures in that order and
 * leaves them in place, so a tape can be played more than once. Text takes a longer way: its font
 * is dropped while recording and created again during playback.
 */
#include "platform/render/sink_tape.h"

#include <memory>
#include <string>

#include "platform/text/realized_font.h"

namespace {

// What a kept call costs besides the data it copies.
constexpr std::size_t kCallBytes = 64;

// Spans only view the caller's memory, which may be gone by the time the tape is played, so the
// closures need vectors of their own.
template <typename T>
std::vector<T> Copied(std::span<const T> values)
{
    return std::vector<T>(values.begin(), values.end());
}

} // namespace

// Copies what the Pattern and Clip pointers of a state refer to, and makes fresh pointers on
// request. Pointers set once in the constructor would go stale, because the object is moved into a
// closure and may move again with it.
class TSinkTape::TKeptState {
public:
    explicit TKeptState(const TDrawState& state) : FState(state)
    {
        if (state.Brush.Pattern)
            FPattern = *state.Brush.Pattern;
        if (state.Clip)
            FClip = *state.Clip;
    }

    // The state as it was given, pointing into this copy.
    TDrawState Get() const
    {
        // The result points into this object and is valid only while the object lives; during
        // playback the closure holding it outlives the call.
        TDrawState state = FState;
        state.Brush.Pattern = FPattern ? &*FPattern : nullptr;
        state.Clip = FClip ? &*FClip : nullptr;
        return state;
    }

    // An estimate that leans high: a pattern shared by ten calls is counted ten times, though its
    // pixels may exist once.
    std::size_t Bytes() const
    {
        return (FPattern ? std::size_t(FPattern->sizeInBytes()) : 0) +
               (FClip ? std::size_t(FClip->rectCount()) * sizeof(QRect) : 0);
    }

private:
    // Its Pattern and Clip still hold the caller's addresses after construction, so it must be
    // read through Get.
    TDrawState FState;
    // A pattern is shared with the canvas's (Qt images share their pixels),
    // so one used by many calls keeps one identity, as it would have drawn.
    std::optional<QImage> FPattern;
    // Having no clip and having an empty one stay different: the first plays as a null pointer,
    // the second as an empty region.
    std::optional<QRegion> FClip;
};

void TSinkTape::Keep(const TDrawState& state, std::function<void(CanvasSink&, const TDrawState&)> call,
                     std::size_t bytes)
{
    TKeptState kept(state);
    // The size has to be read before kept is moved into the closure below.
    FBytes += kCallBytes + bytes + kept.Bytes();
    FCalls.push_back([kept = std::move(kept), call = std::move(call)](CanvasSink& sink) {
        call(sink, kept.Get());
    });
}

void TSinkTape::Play(CanvasSink& sink) const
{
    for (const TCall& call : FCalls)
        call(sink);
}

void TSinkTape::MoveTo(const TDrawState& state, TPoint to)
{
    Keep(state, [to](CanvasSink& s, const TDrawState& st) { s.MoveTo(st, to); });
}

void TSinkTape::LineTo(const TDrawState& state, TPoint from, TPoint to)
{
    Keep(state, [from, to](CanvasSink& s, const TDrawState& st) { s.LineTo(st, from, to); });
}

void TSinkTape::Polyline(const TDrawState& state, std::span<const TPoint> points)
{
    Keep(state, [p = Copied(points)](CanvasSink& s, const TDrawState& st) { s.Polyline(st, p); },
         points.size_bytes());
}

void TSinkTape::Polygon(const TDrawState& state, std::span<const TPoint> points)
{
    Keep(state, [p = Copied(points)](CanvasSink& s, const TDrawState& st) { s.Polygon(st, p); },
         points.size_bytes());
}

void TSinkTape::PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                            std::span<const int32_t> counts)
{
    // Both arrays are copied, since counts says how points divides into polygons and the two must
    // stay together.
    Keep(state,
         [p = Copied(points), c = Copied(counts)](CanvasSink& s, const TDrawState& st) {
             s.PolyPolygon(st, p, c);
         },
         points.size_bytes() + counts.size_bytes());
}

void TSinkTape::Rectangle(const TDrawState& state, const TRect& rect)
{
    Keep(state, [rect](CanvasSink& s, const TDrawState& st) { s.Rectangle(st, rect); });
}

void TSinkTape::RoundRect(const TDrawState& state, const TRect& rect, int32_t width, int32_t height)
{
    Keep(state, [rect, width, height](CanvasSink& s, const TDrawState& st) {
        s.RoundRect(st, rect, width, height);
    });
}

void TSinkTape::Ellipse(const TDrawState& state, const TRect& rect)
{
    Keep(state, [rect](CanvasSink& s, const TDrawState& st) { s.Ellipse(st, rect); });
}

void TSinkTape::Arc(const TDrawState& state, TArcKind kind, const TRect& rect, TPoint start, TPoint end)
{
    Keep(state, [kind, rect, start, end](CanvasSink& s, const TDrawState& st) {
        s.Arc(st, kind, rect, start, end);
    });
}

void TSinkTape::FillRect(const TDrawState& state, const TRect& rect)
{
    Keep(state, [rect](CanvasSink& s, const TDrawState& st) { s.FillRect(st, rect); });
}

void TSinkTape::FrameRect(const TDrawState& state, const TRect& rect)
{
    Keep(state, [rect](CanvasSink& s, const TDrawState& st) { s.FrameRect(st, rect); });
}

void TSinkTape::DrawFocusRect(const TDrawState& state, const TRect& rect)
{
    Keep(state, [rect](CanvasSink& s, const TDrawState& st) { s.DrawFocusRect(st, rect); });
}

void TSinkTape::FloodFill(const TDrawState& state, TPoint at, uint32_t rgb, TFillStyle style)
{
    // Only the seed point, colour and style are kept; which pixels get filled is left to the sink
    // that plays the call.
    Keep(state, [at, rgb, style](CanvasSink& s, const TDrawState& st) { s.FloodFill(st, at, rgb, style); });
}

void TSinkTape::StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                           const TRect& sourceRect, uint32_t rop)
{
    // Capturing a QImage shares its pixels instead of copying them, and a later write to the
    // caller's image detaches it from this one. The full picture size is still added to the
    // estimate for each call.
    Keep(state,
         [dest, image, sourceRect, rop](CanvasSink& s, const TDrawState& st) {
             s.StretchDib(st, dest, image, sourceRect, rop);
         },
         std::size_t(image.sizeInBytes()));
}

void TSinkTape::BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                          const TRect& sourceRect, uint32_t rgb)
{
    Keep(state,
         [dest, image, sourceRect, rgb](CanvasSink& s, const TDrawState& st) {
             s.BrushCopy(st, dest, image, sourceRect, rgb);
         },
         std::size_t(image.sizeInBytes()));
}

void TSinkTape::TextOut(const TDrawState& state, const TTextRun& run)
{
    // The run's views and fonts belong to the caller and to its thread:
    // the tape keeps the text and the font's description instead.
    struct TKeptRun {
        TTextRun Run;
        std::string Bytes;
        std::u16string Wide;
        std::optional<TLogFont> Font;
    };
    // Shared so that copying the closure does not copy the text and glyphs.
    auto kept = std::make_shared<TKeptRun>();
    kept->Run = run;
    // The font pointer and the faces must not reach the playing thread. The copied text views
    // still refer to the caller's memory, and are replaced before the run is used.
    kept->Run.Font = nullptr;
    kept->Run.Faces.clear();
    kept->Bytes = std::string(run.Bytes);
    kept->Wide = std::u16string(run.WideText);
    if (run.Font)
        kept->Font = run.Font->LogFont();
    // Counts two bytes per UTF-16 unit and ten per glyph (4 + 4 + 2): wide text of 5 units with 5
    // glyphs and no byte text comes to 60.
    const std::size_t bytes = kept->Bytes.size() + kept->Wide.size() * 2 +
                              run.Glyphs.size() * (sizeof(uint32_t) + sizeof(int32_t) + sizeof(uint16_t));
    Keep(state,
         [kept](CanvasSink& s, const TDrawState& st) {
             // Works on a copy, so the kept run stays unchanged for another playback; its views
             // are pointed at the strings the tape owns.
             TTextRun again = kept->Run;
             again.Bytes = kept->Bytes;
             again.WideText = kept->Wide;
             // The run holds just a plain pointer to the font, so this owner has to live until
             // TextOut returns.
             std::shared_ptr<const TRealizedFont> font;
             if (kept->Font) {
                 font = TRealizedFont::Create(*kept->Font);
                 again.Font = font.get();
                 // Glyphs from fallback faces: the same layout on this
                 // thread finds the same faces, loaded here.
                 if (!again.GlyphFaces.empty()) {
                     TRealizedFont::TLayout layout;
                     if (again.Wide)
                         font->Layout(again.WideText, layout);
                     else
                         font->Layout(again.Bytes, layout);
                     // Only the faces are taken from the new layout. Glyphs, advances and face
                     // numbers stay as recorded, so the faces must come back in the same order for
                     // the numbers to fit.
                     again.Faces = std::move(layout.Faces);
                 }
             }
             s.TextOut(st, again);
         },
         bytes);
}

void TSinkTape::SetPixel(const TDrawState& state, TPoint at, uint32_t rgb)
{
    Keep(state, [at, rgb](CanvasSink& s, const TDrawState& st) { s.SetPixel(st, at, rgb); });
}

std::optional<uint32_t> TSinkTape::GetPixel(TPoint) const
{
    return std::nullopt;
}
