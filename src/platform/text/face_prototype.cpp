#include "platform/text/face_prototype.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <string>

#include "platform/text/font_face.h"
#include "platform/text/sfnt_table.h"

namespace {

// The face of a font file as Qt's font database knows it (registered once).
QRawFont DatabaseFont(const TFontFace& face)
{
    static std::mutex lock;
    static std::map<std::string, QString> families;
    QString family;
    bool known = false;
    {
        std::lock_guard guard(lock);
        const auto found = families.find(face.Path);
        if (found != families.end()) {
            family = found->second;
            known = true;
        }
    }
    if (!known) {
        // Registered without the lock (Qt's database has its own), so that
        // threads do not wait for each other's faces; the first name stored
        // is kept.
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(face.Path));
        const QStringList names =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        std::lock_guard guard(lock);
        family = families.emplace(face.Path, names.isEmpty() ? QString() : names.first())
                     .first->second;
    }
    if (family.isEmpty())
        return QRawFont();
    QFont font(family);
    font.setPixelSize(64);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setWeight(face.Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(face.Italic);
    return QRawFont::fromFont(font);
}

// The average character width the way the classic faces state it: the
// letters a-z and the space weighted by their frequency in English text.
// Newer builds of metric-compatible faces average over all glyphs instead,
// which would make stored widths stretch their text wrongly. Faces that
// lack a letter keep the width their tables state.
double AverageWidthUnits(const QRawFont& raw, double upem, int16_t stated)
{
    static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                     56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2, 166};
    QChar chars[27];
    for (int i = 0; i < 26; ++i)
        chars[i] = QChar(char16_t(u'a' + i));
    chars[26] = QChar(u' ');
    quint32 glyphs[27] = {};
    int count = 27;
    raw.glyphIndexesForChars(chars, 27, glyphs, &count);
    for (quint32 g : glyphs)
        if (g == 0)
            return stated;
    QRawFont units = raw;
    units.setPixelSize(upem);
    QPointF advances[27];
    units.advancesForGlyphIndexes(glyphs, advances, 27,
                                  QRawFont::SeparateAdvances | QRawFont::UseDesignMetrics);
    double sum = 0;
    for (int i = 0; i < 27; ++i)
        sum += advances[i].x() * kWeights[i];
    return sum / 1000;
}

}  // namespace

std::mutex& UnitsLock()
{
    static std::mutex lock;
    return lock;
}

const QRawFont& EmbeddableRawOf(TFacePrototype& p)
{
    // Asking Qt's font database costs a good part of drawing the first
    // page, and only vector output needs it: it is asked on first use.
    if (!p.Embeddable) {
        const QRawFont known = DatabaseFont(p.Face);
        const bool same = known.isValid() && p.Raw.isValid() &&
                          known.fontTable("head") == p.Raw.fontTable("head") &&
                          known.fontTable("name") == p.Raw.fontTable("name");
        p.Embeddable = same ? known : p.Raw;
    }
    return *p.Embeddable;
}

void LoadPrototype(TFacePrototype& p, const TFontFace& face)
{
    p.Face = face;
    p.Raw.loadFromData(*face.Data(), 64, QFont::PreferNoHinting);
    if (p.Raw.isValid()) {
        p.Os2 = p.Raw.fontTable("OS/2");
        p.Hhea = p.Raw.fontTable("hhea");
        p.Post = p.Raw.fontTable("post");
        p.Head = p.Raw.fontTable("head");
        if (p.Raw.unitsPerEm() > 0)
            p.Upem = p.Raw.unitsPerEm();
        // Advances at a pixel size of one em in font units are the design units.
        p.Units = p.Raw;
        p.Units.setPixelSize(p.Upem);
        p.AverageUnits = AverageWidthUnits(p.Raw, p.Upem, SfntS16(p.Os2, 2));
    }
}
