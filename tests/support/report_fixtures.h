#pragma once
// Helpers for tests that need report files: build them with relwriter,
// read them from memory or from a temporary file, and script the UI.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/memory_stream.h"
#include "support/scripted_ui.h"
#include "relwriter/rel_file.h"
#include "report/file_printer.h"

// Installs a fresh TScriptedUI for the lifetime of the object and puts the
// previous services back afterwards.
class TScopedScriptedUI {
public:
    TScopedScriptedUI();
    ~TScopedScriptedUI();
    TScopedScriptedUI(const TScopedScriptedUI&) = delete;
    TScopedScriptedUI& operator=(const TScopedScriptedUI&) = delete;

    TScriptedUI* operator->() { return FUI; }
    TScriptedUI& operator*() { return *FUI; }

private:
    TScriptedUI* FUI;
    std::unique_ptr<TUIServices> FPrevious;
};

// A file under the temporary directory that is removed with the object.
class TTempFile {
public:
    explicit TTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix = ".rel");
    explicit TTempFile(const TRelFile& file) : TTempFile(file.Build()) {}
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// A report file of the given version with `pages` pages; page n is
// numbered n and holds one left-aligned text "Page n" at (1, 1).
TRelFile NumberedPages(int pages, int32_t version = 2018);
// Two numbered pages; page 1 holds three lines of text: "Page 1" one inch
// down, "Total geral 1" two inches down (drawn in two runs, out of order,
// the page number from its macro) and "R$ 1.234,56" three inches down.
TRelFile ThreeLinesOfText();

// Dense pages whose drawing depends on what earlier pages left: the font,
// pen and brush are set only on some pages, a named value defined on page
// 2 is shown from then on, and the text cursor runs on from page to page.
TRelFile StatefulDensePages(int pages);

// A reader over bytes held in memory, through the owner-supplied stream
// mode. The stream outlives the reader.
struct TBytesReader {
    explicit TBytesReader(std::vector<uint8_t> bytes, TPageWalk walk = TPageWalk::Indexed);
    explicit TBytesReader(const TRelFile& file, TPageWalk walk = TPageWalk::Indexed)
        : TBytesReader(file.Build(), walk)
    {
    }

    TMemoryStream Stream;
    TFilePrinter Reader;
};
