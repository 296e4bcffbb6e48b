#pragma once
#include <QByteArray>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/text/font_face.h"

// What every size of one face shares: the loaded face, its metric tables
// and, per code page, the glyph of each byte with its advance in font units.
struct TFacePrototype {
    TFontFace Face;
    QRawFont Raw;  // the face loaded from its file's bytes
    // The same face through Qt's font database when it is the very same
    // font: that one can be embedded in PDF output (a face known only from
    // its bytes is drawn as outlines). Made on first use.
    std::optional<QRawFont> Embeddable;
    QRawFont Units;  // the face at a pixel size of one em in font units
    QByteArray Os2, Hhea, Post, Head;
    double Upem = 2048;
    double AverageUnits = 0;  // average character width in font units
    struct TTable {
        std::array<uint32_t, 256> Glyphs{};
        std::array<double, 256> Advances{};  // font units
        // Whether the glyph of the space byte puts no ink on the page.
        bool InklessSpace = false;
    };
    std::map<std::pair<int, bool>, TTable> Tables;
    // Guards what is filled in after the prototype is made (its tables, the
    // embeddable face): a font made on one thread may be used on another.
    // Per prototype, so that threads drawing with their own faces never
    // wait for each other.
    std::mutex Lock;
};

// The faces in font units are shared by every size of a face; one caller
// at a time asks them for advances.
std::mutex& UnitsLock();
// Loads a face into a new prototype (TFontThreadScope::Prototype keeps each
// thread's).
void LoadPrototype(TFacePrototype& p, const TFontFace& face);
// The face to draw with where the output embeds fonts (hold p.Lock).
const QRawFont& EmbeddableRawOf(TFacePrototype& p);
