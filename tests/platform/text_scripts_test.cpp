#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>
#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/render/recording_sink.h"
#include "platform/text/code_page.h"
#include "platform/text/realized_font.h"

// Text in the character sets of five scripts, as a report stores it: every
// letter is drawn from a face that has it (no box, no replacement
// character), right-to-left lines read from the right, and Arabic letters
// take their joined forms.

namespace {

// Keeps each run the canvas lays out.
class TRunKeeper : public TRecordingSink {
public:
    void TextOut(const TDrawState& state, const TTextRun& run) override
    {
        Runs.push_back(run);
        Runs.back().Bytes = {};
        Runs.back().WideText = {};
        TRecordingSink::TextOut(state, run);
    }
    std::vector<TTextRun> Runs;
};

struct TScriptLine {
    const char* Name;
    const char* Face;
    uint8_t Charset;
    std::string Bytes;
};

// The lines of the five-script reproducer, in its face and charsets.
const TScriptLine kLines[] = {
    {"Hebrew", "Arial", 177, "\xF9\xEC\xE5\xED \xF2\xE5\xEC\xED"},
    {"Arabic", "Arial", 178, "\xE3\xD1\xCD\xC8\xC7 \xC8\xC7\xE1\xDA\xC7\xE1\xE3"},
    {"Vietnamese", "Arial", 163, "\xD0\xF4ng D\xFD\xF5ng"},
    {"Greek", "Arial", 161, "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5"},
    {"Japanese", "Arial", 128, "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83e\x83L\x83X\x83g"},
    {"Japanese", "MS Gothic", 128, "\x93\xFA\x96{\x8C\xEA\x82\xCC\x83e\x83L\x83X\x83g"},
};

constexpr int32_t kX = 20, kY = 10;

void SetUpCanvas(TCanvas& canvas, const TScriptLine& line)
{
    canvas.Font.SetName(line.Face);
    canvas.Font.SetHeight(-29);
    canvas.Font.SetCharset(line.Charset);
    canvas.SetBkMode(bkTransparent);
}

TTextRun LaidOut(const TScriptLine& line)
{
    TRunKeeper keeper;
    TCanvas canvas(keeper);
    SetUpCanvas(canvas, line);
    canvas.TextOut(kX, kY, line.Bytes);
    EXPECT_EQ(keeper.Runs.size(), 1u);
    return keeper.Runs.empty() ? TTextRun() : keeper.Runs.front();
}

const QRawFont& FaceOf(const TTextRun& run, size_t glyph)
{
    const size_t face = glyph < run.GlyphFaces.size() ? run.GlyphFaces[glyph] : 0;
    return face == 0 ? run.Font->RawFont() : run.Faces[face - 1];
}

// Left edge of each glyph along the baseline, from the run's origin.
std::vector<double> PenPositions(const TTextRun& run)
{
    std::vector<double> x;
    double at = 0;
    for (int32_t a : run.Advances) {
        x.push_back(at);
        at += a;
    }
    return x;
}

class ScriptLine : public ::testing::TestWithParam<TScriptLine> {};

// Every glyph but the space's is a real outline of its face, and the page
// has ink under each of them.
TEST_P(ScriptLine, EveryLetterIsDrawn)
{
    const TScriptLine& line = GetParam();
    const TTextRun run = LaidOut(line);
    ASSERT_NE(run.Font, nullptr);
    const std::u16string text = run.Font->CodePage().ToUtf16(line.Bytes);
    ASSERT_EQ(text.find(u'\uFFFD'), std::u16string::npos) << "a character was lost in decoding";
    size_t letters = 0;
    for (char16_t c : text)
        letters += c != u' ';
    ASSERT_GE(run.Glyphs.size(), letters);

    TBitmap bitmap(640, 60);
    SetUpCanvas(bitmap.Canvas(), line);
    bitmap.Canvas().TextOut(kX, kY, line.Bytes);
    const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
    const std::vector<double> pen = PenPositions(run);
    size_t inked = 0;
    for (size_t g = 0; g < run.Glyphs.size(); ++g) {
        const QRawFont& face = FaceOf(run, g);
        const QRectF box = face.boundingRect(run.Glyphs[g]);
        if (face.pathForGlyph(run.Glyphs[g]).isEmpty())
            continue;  // the space
        ASSERT_NE(run.Glyphs[g], 0u) << "glyph " << g << " is the face's box";
        ++inked;
        // Ink within the glyph's own box, placed at its pen position.
        const int left = int(run.OriginX + pen[g] + box.left()), right = int(run.OriginX + pen[g] + box.right());
        const int top = int(run.OriginY + box.top()), bottom = int(run.OriginY + box.bottom());
        int dark = 0;
        for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y)
            for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(dark, 0) << "no ink for glyph " << g;
    }
    EXPECT_EQ(inked, letters) << "one drawn glyph per letter";
}

INSTANTIATE_TEST_SUITE_P(FiveScripts, ScriptLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) {
                             std::string face = info.param.Face;
                             std::erase(face, ' ');
                             return std::string(info.param.Name) + "In" + face;
                         });

TEST(ScriptDirection, ArabicReadsFromTheRightInItsJoinedForms)
{
    const TTextRun run = LaidOut(kLines[1]);
    ASSERT_NE(run.Font, nullptr);
    // The forms each letter takes in "مرحبا بالعالم": initial, medial or
    // final, as the presentation forms name them.
    const std::u16string forms = u"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E \uFE91\uFE8E\uFEDF\uFECC\uFE8E\uFEDF\uFEE2";
    ASSERT_EQ(run.Glyphs.size(), forms.size());
    // Glyphs come in visual order: the first letter is the rightmost.
    for (size_t g = 0; g < run.Glyphs.size(); ++g) {
        const size_t letter = run.Glyphs.size() - 1 - g;
        if (forms[letter] == u' ')
            continue;
        const QRawFont& face = FaceOf(run, g);
        const QChar form(forms[letter]);
        quint32 expected = 0;
        int n = 1;
        face.glyphIndexesForChars(&form, 1, &expected, &n);
        ASSERT_NE(expected, 0u) << "the face has no presentation form " << std::hex << int(forms[letter]);
        EXPECT_EQ(run.Glyphs[g], expected) << "letter " << letter;
    }
}

TEST(ScriptDirection, HebrewReadsFromTheRightAndAlignsByItsLaidOutWidth)
{
    const TScriptLine& line = kLines[0];
    const TTextRun run = LaidOut(line);
    ASSERT_NE(run.Font, nullptr);
    // The first letter (shin) is drawn last, at the right end.
    const QChar shin(u'\u05E9'), finalMem(u'\u05DD');
    quint32 glyphs[2] = {};
    int n = 1;
    run.Font->RawFont().glyphIndexesForChars(&shin, 1, &glyphs[0], &n);
    run.Font->RawFont().glyphIndexesForChars(&finalMem, 1, &glyphs[1], &n);
    EXPECT_EQ(run.Glyphs.back(), glyphs[0]);
    EXPECT_EQ(run.Glyphs.front(), glyphs[1]);

    // Right-aligned text ends at the reference point: its width is the
    // laid-out one, and measuring gives that width too.
    TRunKeeper keeper;
    TCanvas canvas(keeper);
    SetUpCanvas(canvas, line);
    canvas.SetTextAlign(TA_RIGHT);
    canvas.TextOut(600, kY, line.Bytes);
    ASSERT_EQ(keeper.Runs.size(), 1u);
    EXPECT_EQ(keeper.Runs[0].OriginX + double(keeper.Runs[0].Width), 600.0);
    EXPECT_EQ(canvas.TextExtent(line.Bytes).cx, keeper.Runs[0].Width);
}

TEST(ScriptDirection, ShapedArabicMeasuresAsItIsDrawn)
{
    const TScriptLine& line = kLines[1];
    TRunKeeper keeper;
    TCanvas canvas(keeper);
    SetUpCanvas(canvas, line);
    canvas.TextOut(kX, kY, line.Bytes);
    ASSERT_EQ(keeper.Runs.size(), 1u);
    int64_t bytesSum = 0;
    for (char c : line.Bytes)
        bytesSum += canvas.TextExtent(std::string(1, c)).cx;
    EXPECT_EQ(canvas.TextExtent(line.Bytes).cx, keeper.Runs[0].Width);
    EXPECT_NE(keeper.Runs[0].Width, bytesSum) << "joined forms have advances of their own";
}

}  // namespace
