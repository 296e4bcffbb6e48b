#pragma once
#include "platform/base/geometry.h"
#include "platform/io/byte_reader.h"
#include "platform/metafile/metafile_record_error.h"

// A bounds-checked little-endian view of one metafile record. Every read
// outside the record raises EMetafileRecordError, which the players catch
// to end the playback.
class TMetafileRecord : public TByteReader<EMetafileRecordError> {
public:
    using TByteReader::TByteReader;
};

// A colour reference: red, green and blue in the low three bytes.
inline TColor ReadColor(const TMetafileRecord& r, size_t at)
{
    return static_cast<TColor>(r.U32(at) & 0x00FFFFFF);
}
