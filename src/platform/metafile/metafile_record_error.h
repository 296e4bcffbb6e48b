#pragma once
#include <stdexcept>

// A metafile record whose size or counts run past its data. The players
// catch it and end the playback, keeping what was drawn so far.
class EMetafileRecordError : public std::runtime_error {
public:
    EMetafileRecordError() : std::runtime_error("Metafile record runs past its data") {}
};
