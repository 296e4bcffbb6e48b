/*
 * Plays EMF and WMF files from a shared folder and checks that they load, play to the end and
 * leave something on the page. FilesIn lists a folder, Load reads one file, and InkPixels draws it
 * on a white raster and counts the changed pixels. Intact files also go through a vector canvas
 * into a PDF; damaged ones must be refused or play without throwing. FName has to be set before
 * InkPixels, which names a dumped picture after it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "platform/metafile/metafile.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(ORVEL_SOURCE_DIR) / ".." / "shared" / "corpus";

std::vector<fs::path> FilesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    fs::path dir = kCorpus / folder;
    // A missing folder gives an empty list, and a test skips when both of its folders come back
    // empty.
    if (!fs::is_directory(dir))
        return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() != ".md")
            files.push_back(e.path());
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Renders a metafile onto a white raster at most 400 pixels on a side
// (keeping its proportions) and counts the pixels that are not white.
std::string FName;

int InkPixels(TMetafile& mf, bool& complete)
{
    // The longer side becomes 400, up or down: 800 x 200 gives a scale of 0.5 and 400 x 100. The
    // max with 1 keeps an empty size from dividing by zero and a very thin picture from rounding
    // to no rows.
    double w = std::max(1, mf.Width()), h = std::max(1, mf.Height());
    double scale = 400 / std::max(w, h);
    int iw = std::max(1, int(w * scale)), ih = std::max(1, int(h * scale));
    QImage image(iw, ih, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        auto canvas = MakeRasterCanvas(image);
        canvas->StretchDraw(Rect(0, 0, iw, ih), mf);
    }
    complete = mf.LastPlayComplete();
    // ORVEL_METAFILE_DUMP=dir saves every rendering for a look by eye.
    if (const char* dir = std::getenv("ORVEL_METAFILE_DUMP"))
        image.save(QString::fromStdString(std::string(dir) + "/" + FName + ".png"));
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += (line[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return ink;
}

void Load(TMetafile& mf, const fs::path& file)
{
    TMemoryStream s;
    s.LoadFromFile(file.string());
    mf.LoadFromStream(s);
}

// Pictures of the corpus that are blank by design: test-030 has no drawing
// records at all; the other two hold their drawing only in EMF+ records,
// which the player skips.
bool BlankByDesign(const std::string& name)
{
    static const std::vector<std::string> names = {"test-030.emf", "test-038.emf",
                                                   "test_libuemf_p_ref.emf"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(MetafileCorpus, EveryFilePlaysToTheEndAndDrawsInk)
{
    std::vector<fs::path> files = FilesIn("emf");
    std::vector<fs::path> wmf = FilesIn("wmf");
    files.insert(files.end(), wmf.begin(), wmf.end());
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << kCorpus;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FName = file.filename().string();
        TMetafile mf;
        // ASSERT ends the whole test at the first file that fails to load; the checks below it let
        // the loop go on.
        ASSERT_NO_THROW(Load(mf, file));
        EXPECT_FALSE(mf.Empty());
        EXPECT_GT(mf.Width(), 0);
        EXPECT_GT(mf.Height(), 0);
        bool complete = false;
        int ink = InkPixels(mf, complete);
        EXPECT_TRUE(complete);
        // Blank pictures still have to load and play through; only the ink check is waived.
        if (!BlankByDesign(file.filename().string())) {
            EXPECT_GT(ink, 0);
        }
    }
}

TEST(MetafileCorpus, DamagedFilesEndCleanly)
{
    std::vector<fs::path> files = FilesIn("emf-damaged");
    std::vector<fs::path> wmf = FilesIn("wmf-damaged");
    files.insert(files.end(), wmf.begin(), wmf.end());
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << kCorpus;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FName = file.filename().string();
        TMetafile mf;
        try {
            Load(mf, file);
        } catch (const EInvalidGraphic&) {
            // A refused load must not leave part of a picture behind.
            EXPECT_TRUE(mf.Empty());
            continue;
        }
        // The flag is not checked afterwards: damage may stop the play early, but it must not
        // throw.
        bool complete = false;
        EXPECT_NO_THROW(InkPixels(mf, complete));
    }
}

TEST(MetafileCorpus, EveryFilePlaysOntoAVectorPage)
{
    std::vector<fs::path> files = FilesIn("emf");
    std::vector<fs::path> wmf = FilesIn("wmf");
    files.insert(files.end(), wmf.begin(), wmf.end());
    if (files.empty())
        GTEST_SKIP() << "no corpus at " << kCorpus;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(300);
    QPainter painter(&writer);
    // One canvas serves all the files and each lands in the same 1000 x 700 rectangle, so state
    // left over from one could disturb the next.
    auto canvas = MakeVectorCanvas(painter);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TMetafile mf;
        Load(mf, file);
        EXPECT_NO_THROW(canvas->StretchDraw(Rect(100, 100, 1100, 800), mf));
        EXPECT_TRUE(mf.LastPlayComplete());
    }
    // Ending the painter finishes the PDF, so its size is measured only afterwards.
    painter.end();
    EXPECT_GT(pdf.size(), 10000);
}
