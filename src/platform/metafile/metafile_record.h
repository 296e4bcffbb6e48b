#pragma once
#include "platform/io/byte_reader.h"
#include "platform/metafile/metafile_record_error.h"

// A bounds-checked little-endian view of one metafile record. Every read
// outside the record raises EMetafileRecordError, which the players catch
// to end the playback.
class TMetafileRecord : public TByteReader<EMetafileRecordError> {
public:
    using TByteReader::TByteReader;
};
