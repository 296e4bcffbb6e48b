#pragma once
#include <cstdint>
#include <span>

#include "platform/metafile/metafile_player.h"
#include "platform/metafile/wmf_header.h"

class TMetafileRecord;

// Plays the records of a Windows metafile onto an output: the window the
// records set (at first the placeable header's bounding box) is mapped onto
// dest. Records it does not know are skipped.
class TWmfPlayer : public TMetafilePlayer {
public:
    TWmfPlayer(TMetafileOutput& output, std::span<const uint8_t> data, const TWmfHeader& header,
               const TRect& dest);

    // Plays every record up to the end record. Returns false when a record
    // whose size or counts run past the data ended the playback early.
    bool Play();

protected:
    TMfTransform PageTransform() const override;

private:
    void PlayRecord(uint16_t function, const TMetafileRecord& r);
    bool PlayState(uint16_t function, const TMetafileRecord& r);
    bool PlayObject(uint16_t function, const TMetafileRecord& r);
    bool PlayShape(uint16_t function, const TMetafileRecord& r);
    bool PlayBitmap(uint16_t function, const TMetafileRecord& r);
    void TextOut(const TMetafileRecord& r);
    void ExtTextOut(const TMetafileRecord& r);
    void FillRegion(int region, int brush);
    std::u16string Decode(std::span<const uint8_t> bytes) const;

    std::span<const uint8_t> FData;
    TWmfHeader FHeader;
    TRect FDest;
};
