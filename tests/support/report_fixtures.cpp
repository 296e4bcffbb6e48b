/*
 * Builds report files command by command and hands them to tests, either written to a temporary
 * file or read from memory through a reader with its own stream. The UI helper swaps the installed
 * services when it is made and swaps them back when it goes, so nested ones must end in reverse
 * order.
 */
#include "support/report_fixtures.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

// The raw pointer is taken before the move, because ui is null afterwards; FUI owns nothing.
TScopedScriptedUI::TScopedScriptedUI()
{
    auto ui = std::make_unique<TScriptedUI>();
    FUI = ui.get();
    FPrevious = InstallUI(std::move(ui));
}

TScopedScriptedUI::~TScopedScriptedUI()
{
    InstallUI(std::move(FPrevious));
}

TTempFile::TTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix)
{
    // The process id keeps parallel test processes apart, and the atomic counter keeps files and
    // threads within one process apart.
    static std::atomic<int> counter{0};
    const char* dir = std::getenv("TMPDIR");
    FPath = std::string(dir && *dir ? dir : "/tmp") + "/orvel-test-" + std::to_string(getpid()) +
            "-" + std::to_string(counter++) + suffix;
    std::ofstream f(FPath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + FPath);
}

TTempFile::~TTempFile()
{
    std::remove(FPath.c_str());
}

TRelFile NumberedPages(int pages, int32_t version)
{
    TRelFile file(version);
    for (int n = 1; n <= pages; ++n) {
        TRelPage& page = file.AddPage();
        page.Commands.Command("DrawTextLeft",
                              {{"Y", 1.0}, {"Text", "Page " + std::to_string(n)}, {"X", 1.0}});
    }
    return file;
}

TRelFile ThreeLinesOfText()
{
    TRelFile file = NumberedPages(2);
    TRelBuffer& page = file.Pages[0].Commands;
    page.Command("DrawTextLeft", {{"Y", 2.0}, {"Text", "geral \xFD$RPCM11"}, {"X", 2.0}});
    page.Command("DrawTextLeft", {{"Y", 2.0}, {"Text", "Total"}, {"X", 1.0}});
    page.Command("DrawTextLeft", {{"Y", 3.0}, {"Text", "R$ 1.234,56"}, {"X", 1.0}});
    return file;
}

namespace {

TRelOperand I(int64_t v) { return v; }

} // namespace

TRelFile StatefulDensePages(int pages)
{
    TRelFile file(2018);
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    for (int p = 1; p <= pages; ++p) {
        TRelBuffer& page = file.AddPage().Commands;
        // True on pages 1, 4, 7 and so on, so pages 2 and 3 draw with the font page 1 left.
        if (p % 3 == 1)
            page.Command("Font", RelFontOperands(faces[p % 3], 0.1 + (p % 4) * 0.02, p % 2, p % 5 == 0));
        // True on pages 2, 6, 10 and so on; page 2 sets pen width 0.02, which pages 3 to 5
        // inherit.
        if (p % 4 == 2) {
            page.Command("Pen", {{"Color", I(0x0000C0 * (p % 3))}, {"Mode", I(4)},
                                 {"Style", I(p % 5)}, {"Width", 0.01 * (p % 3)}});
            page.Command("Brush", {{"Color", I(0xF0E0D0 - p)}, {"Style", I(p % 8)}});
        }
        if (p == 2)
            page.Command("NamedValue", {{"Name", std::string("Total")},
                                        {"Value", std::string("37,370")}});
        for (int box = 0; box < 3; ++box)
            page.Command("Rectangle", {{"X1", 0.5}, {"Y1", 0.6 + box * 2.0}, {"X2", 6.0},
                                       {"Y2", 2.4 + box * 2.0}});
        for (int line = 0; line < 24; ++line) {
            const double y = 0.8 + line * 0.25;
            page.Command("DrawTextLeft", {{"Y", y},
                                          {"Text", "Page " + std::to_string(p) + " line " +
                                                       std::to_string(line) +
                                                       ": total \xFD$RPCV\xFCTotal\xFB"},
                                          {"X", 0.6}});
            if (line % 6 == 5)
                page.Command("Bold", {{"On", I((line / 6) % 2)}});
        }
    }
    return file;
}

// Stream is declared before Reader, so it is built first and destroyed last; the reader keeps its
// address, so the object must stay where it is.
TBytesReader::TBytesReader(std::vector<uint8_t> bytes, TPageWalk walk)
    : Stream(std::move(bytes)), Reader(nullptr, walk)
{
    Reader.SetStreamMode(smUser);
    Reader.Stream = &Stream;
}
