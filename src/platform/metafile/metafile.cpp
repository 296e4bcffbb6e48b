/*
 * Recognises metafile bytes by their header, trying EMF before WMF, and works out the pixel size
 * once at load. Loading from a stream ends in loading from bytes, which fills one of the two
 * header fields and only then keeps the data. Each playback builds a new player over the stored
 * bytes and that header, so kind, header and data have to change together.
 */
#include "platform/metafile/metafile.h"

#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/metafile/emf_player.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/metafile/metafile_canvas_output.h"
#include "platform/base/rounding.h"
#include "platform/io/stream.h"
#include "platform/base/ui_services.h"
#include "platform/metafile/wmf_player.h"

namespace {

int ScreenPpi()
{
    int ppi = UI().ScreenPixelsPerInch();
    return ppi > 0 ? ppi : 96;
}

// Converts a length to screen pixels, perInch being the units in one inch. The sign is dropped, so
// a mirrored box still gets a positive size. At 96 ppi, 5080 units of 0.01 mm (2540 per inch) give
// 192 pixels.
int32_t Scaled(double units, double perInch)
{
    return Round(std::fabs(units) * ScreenPpi() / perInch);
}

}  // namespace

void TMetafile::Clear()
{
    FData.clear();
    FKind = TMetafileKind::mkNone;
    FEmf.reset();
    FWmf.reset();
    FWidth = FHeight = 0;
}

void TMetafile::LoadFromStream(TStream& stream)
{
    Clear();
    int64_t left = stream.Remaining();
    // Tested before the buffer is allocated, so an oversized stream costs no memory.
    if (left > kMaxSize)
        throw EInvalidGraphic(TransText("Metafile is too large"));
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    if (left > 0)
        stream.ReadBuffer(bytes.data(), bytes.size());
    LoadFromBytes(std::move(bytes));
}

void TMetafile::LoadFromBytes(std::vector<uint8_t> bytes)
{
    Clear();
    if (static_cast<int64_t>(bytes.size()) > kMaxSize)
        throw EInvalidGraphic(TransText("Metafile is too large"));
    if (auto emf = ReadEmfHeader(bytes)) {
        FEmf = emf;
        FKind = TMetafileKind::mkEnhanced;
    } else if (auto wmf = ReadWmfHeader(bytes)) {
        FWmf = wmf;
        FKind = TMetafileKind::mkWindows;
    } else {
        throw EInvalidGraphic(TransText("Metafile is not valid"));
    }
    // Reached only with a recognised header; a throw above leaves the picture as Clear left it.
    FData = std::move(bytes);
    MeasureSize();
}

void TMetafile::MeasureSize()
{
    if (FEmf) {
        TRect f = FEmf->Frame;
        // Widening to double before the subtraction keeps extreme 32-bit edges from overflowing.
        FWidth = Scaled(double(f.Right) - f.Left, 2540);
        FHeight = Scaled(double(f.Bottom) - f.Top, 2540);
        if (FWidth == 0 || FHeight == 0) {
            // No frame: the bounds in reference-device pixels.
            TRect b = FEmf->Bounds;
            double mmPerPixel = 1 / FEmf->PixelsPerMmX();
            // Bounds include both edges, hence the added 1: 0 to 95 spans 96 pixels.
            FWidth = Scaled((double(b.Right) - b.Left + 1) * mmPerPixel, 25.4);
            FHeight = Scaled((double(b.Bottom) - b.Top + 1) / FEmf->PixelsPerMmY(), 25.4);
        }
    } else if (FWmf) {
        TRect box = Frame();
        // Without a placeable header's units, one logical unit counts as 1/96 inch.
        double perInch = FWmf->Placeable && FWmf->UnitsPerInch > 0 ? FWmf->UnitsPerInch : 96;
        FWidth = Scaled(box.Width(), perInch);
        FHeight = Scaled(box.Height(), perInch);
    }
}

int32_t TMetafile::Width() const { return FWidth; }
int32_t TMetafile::Height() const { return FHeight; }

TRect TMetafile::Frame() const
{
    if (FEmf)
        return FEmf->Frame;
    if (FWmf) {
        if (FWmf->Placeable)
            return FWmf->BoundingBox;
        if (FWmf->Window)
            return *FWmf->Window;
    }
    return TRect{};
}

bool TMetafile::Play(TMetafileOutput& output, const TRect& dest) const
{
    if (FEmf) {
        TEmfPlayer player(output, FData, *FEmf, dest);
        return player.Play();
    }
    if (FWmf) {
        TWmfPlayer player(output, FData, *FWmf, dest);
        return player.Play();
    }
    return true;
}

void TMetafile::Draw(TCanvas& canvas, const TRect& dest)
{
    if (Empty())
        return;
    TMetafileCanvasOutput output(canvas);
    FLastPlayComplete = Play(output, dest);
}
