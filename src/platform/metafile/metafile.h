#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/metafile/emf_header.h"
#include "platform/canvas/graphic.h"
#include "platform/metafile/wmf_header.h"

class TMetafileOutput;

enum class TMetafileKind { mkNone, mkEnhanced, mkWindows };

// A stored vector picture: an enhanced metafile (EMF) or a Windows
// metafile (WMF, placeable or not). It keeps the bytes and plays their
// records whenever it is drawn, so the picture is as sharp on paper as on
// screen.
class TMetafile : public TGraphic {
public:
    // Largest metafile accepted.
    static constexpr int64_t kMaxSize = int64_t(256) * 1024 * 1024;

    // The frame in screen pixels (UI().ScreenPixelsPerInch()).
    int32_t Width() const override;
    int32_t Height() const override;
    bool Empty() const override { return FKind == TMetafileKind::mkNone; }

    // Reads the metafile from the stream's position to its end. Data that
    // is neither kind of metafile, or larger than kMaxSize, raises
    // EInvalidGraphic and leaves the picture empty.
    void LoadFromStream(TStream& stream) override;
    void LoadFromBytes(std::vector<uint8_t> bytes);
    void Clear();

    // Plays the records with the frame mapped onto dest. A damaged record
    // ends the playback quietly with what was drawn before it.
    void Draw(TCanvas& canvas, const TRect& dest) override;
    // The same onto any output; false when a damaged record ended it early.
    bool Play(TMetafileOutput& output, const TRect& dest) const;

    TMetafileKind Kind() const { return FKind; }
    bool Enhanced() const { return FKind == TMetafileKind::mkEnhanced; }
    const std::vector<uint8_t>& Data() const { return FData; }
    // Whether the last Draw ran to the end of the records.
    bool LastPlayComplete() const { return FLastPlayComplete; }
    // The frame in 0.01 mm (enhanced metafiles) or the bounding box in
    // logical units (placeable and other Windows metafiles).
    TRect Frame() const;

private:
    void MeasureSize();

    std::vector<uint8_t> FData;
    TMetafileKind FKind = TMetafileKind::mkNone;
    std::optional<TEmfHeader> FEmf;
    std::optional<TWmfHeader> FWmf;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    bool FLastPlayComplete = true;
};
