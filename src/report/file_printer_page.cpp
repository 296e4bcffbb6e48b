#include <cstdint>

#include "report/file_printer.h"
#include "report/page_replay.h"

void TFilePrinter::PrintPage(uint16_t n)
{
    const int32_t count = GetPageCount();
    if (count <= 0)
        return;
    if (count < n)
        n = static_cast<uint16_t>(count);
    GotoPage(n);
    UpdateStatusText();

    TPageReplay replay(*this);
    while (replay.Execute(ReadByte())) {
    }

    // A new orientation takes effect between this page and the next.
    if (PendingOrientation != orDefault) {
        SetOrientation(PendingOrientation);
        ApplyOrientation();
        PendingOrientation = orDefault;
    }
}
