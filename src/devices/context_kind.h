#pragma once
#include <cstdint>

// What kind of context the printer device holds: none, one for measuring
// and querying, or one a document is printed on.
enum TRPContextKind : uint8_t {
    ckNone = 0,
    ckInfo = 1,
    ckOutput = 2,
};
