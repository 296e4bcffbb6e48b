#pragma once
#include <QByteArray>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

struct TFontFace;

// What every size of one face shares: the loaded face, its metric tables
// and, per code page, the glyph of each byte with its advance in font units.
struct TFacePrototype {
    QRawFont Raw;
    QRawFont Units;  // the face at a pixel size of one em in font units
    QByteArray Os2, Hhea, Post;
    double Upem = 2048;
    double AverageUnits = 0;  // average character width in font units
    struct TTable {
        std::array<uint32_t, 256> Glyphs{};
        std::array<double, 256> Advances{};  // font units
    };
    std::map<std::pair<int, bool>, TTable> Tables;
};

// Prototypes are made and their tables filled one caller at a time.
std::mutex& PrototypeLock();
// The faces in font units are shared by every size of a face; one caller
// at a time asks them for advances.
std::mutex& UnitsLock();
// The prototype of a face, made on first use (hold PrototypeLock()).
TFacePrototype& PrototypeOf(const TFontFace& face);
