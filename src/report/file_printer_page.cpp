#include <cstdint>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/io/stream.h"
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
    int64_t command = 0;
    try {
        do
            command = Input().Position();
        while (replay.Execute(ReadByte()));
    } catch (const EReadError& e) {
        // Says where: the command whose operands run past the file's end.
        throw EReadError(std::string(e.what()) + " in the command at byte " + std::to_string(command));
    }
    ForgetPagePictures();

    // A new orientation takes effect between this page and the next.
    if (PendingOrientation != orDefault) {
        SetOrientation(PendingOrientation);
        ApplyOrientation();
        PendingOrientation = orDefault;
    }
}
