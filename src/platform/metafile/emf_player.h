#pragma once
#include <cstdint>
#include <span>

#include "platform/metafile/emf_header.h"
#include "platform/metafile/metafile_player.h"

class TMetafileRecord;

// Plays the records of an enhanced metafile onto an output: its frame
// (0.01 mm, on the reference device of the header) is mapped onto dest.
// Records it does not know are skipped; EMF+ comment records are skipped
// too, so a dual file shows its EMF drawing.
class TEmfPlayer : public TMetafilePlayer {
public:
    TEmfPlayer(TMetafileOutput& output, std::span<const uint8_t> data, const TEmfHeader& header,
               const TRect& dest);

    // Plays every record up to EOF. Returns false when a record whose size
    // or counts run past the data ended the playback early (what was drawn
    // before it stays).
    bool Play();

protected:
    TMfTransform PageTransform() const override;
    void ApplyMapModeExtents() override;

private:
    void PlayRecord(uint32_t type, const TMetafileRecord& r);
    void PlayState(uint32_t type, const TMetafileRecord& r);
    void PlayObject(uint32_t type, const TMetafileRecord& r);
    void PlayShape(uint32_t type, const TMetafileRecord& r);
    void PlayText(uint32_t type, const TMetafileRecord& r);
    void PlayBitmap(uint32_t type, const TMetafileRecord& r);
    void PlayRegion(uint32_t type, const TMetafileRecord& r);
    void SelectObject(uint32_t index);
    // One EMRTEXT block at offset at (string and advances relative to the
    // record).
    void ExtTextOut(const TMetafileRecord& r, size_t at, bool wide);
    void SmallTextOut(const TMetafileRecord& r);
    void GradientFill(const TMetafileRecord& r);

    std::span<const uint8_t> FData;
    TEmfHeader FHeader;
    TMfTransform FFinal;  // reference-device pixels to destination pixels
};
