// PLACEHOLDER: the page replay is written by its own developer; until then
// replaying a page is refused rather than pretended.
#include "report/file_printer.h"

void TFilePrinter::PrintPage(uint16_t /*n*/)
{
    RaiseError("page replay not built yet");
}
