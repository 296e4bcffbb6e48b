#pragma once
#include <cstdint>

// How a report file reader obtains its input stream.
enum TStreamMode : uint8_t {
    smMemory = 0,   // the whole file is loaded into memory
    smFile = 1,     // the file is read in place, shared with other readers
    smUser = 2,     // the owner places a stream in Stream
    smTempFile = 3, // read in place, like smFile
};
