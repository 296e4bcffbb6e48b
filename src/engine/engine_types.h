#pragma once
#include <cstdint>

// Small enumerations of the report engine. They are stored as bytes, and a
// stored byte may hold a value outside the named ones; the code that reads
// them says what such a value does.

// The kind of output a report object produces; also a bit position of
// TBaseReport::OutputKinds (bits 2 to 7 are valid but unused).
enum TOutputKind : uint8_t {
    okPrinter = 0,
    okPreview = 1,
};

// Where a shape's outline lies relative to its corners.
enum TFrameMode : uint8_t {
    fmCentered = 0,
    fmInside = 1,
    fmOutside = 2,
};

// Which line position text output aligns to.
enum TVerticalAnchor : uint8_t {
    vaBaseline = 0,
    vaTop = 1,
    vaBottom = 2,
};

// The user unit of a report object.
enum TUnitKind : uint8_t {
    ukInch = 0,
    ukMillimetre = 1,
    ukCentimetre = 2,
    ukPoint = 3,
    ukCustom = 4,
};

// How the distance between baselines is chosen.
enum TLineSpacingMode : uint8_t {
    lsFixedRate = 0,
    lsFromFont = 1,
};
