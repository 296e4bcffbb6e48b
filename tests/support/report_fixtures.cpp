#include "support/report_fixtures.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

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

TBytesReader::TBytesReader(std::vector<uint8_t> bytes, TPageWalk walk)
    : Stream(std::move(bytes)), Reader(nullptr, walk)
{
    Reader.SetStreamMode(smUser);
    Reader.Stream = &Stream;
}
