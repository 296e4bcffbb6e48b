/*
 * Reads the header again from the start of the stream, in stored order, then puts the position
 * back. Each read moves the stream, so values nobody keeps must still be read.
 */
#include "orvel_rel/header_fields.h"

#include "platform/io/stream.h"
#include "report/file_printer.h"

THeaderFields ReadHeaderFields(TFilePrinter& r, bool rawOutputFile)
{
    TStream& in = *r.Stream;
    const int64_t back = in.Position();
    in.Seek(0);
    THeaderFields h;
    if (r.ReadByte() == 'Z')
        r.ReadInt16();
    // Read raw only to get past it, so no macros are expanded here.
    if (r.FileVersion >= 2010)
        r.ReadRawText();
    h.PageCount = r.ReadInt16();
    h.Reserved1 = r.ReadInt16();
    h.Reserved2 = r.ReadInt16();
    for (int i = 0; i < 6; ++i)
        r.ReadFloat();
    h.Orientation = r.ReadByte();
    h.HasJobSettings = r.FileVersion >= 2000;
    if (h.HasJobSettings) {
        h.PaperSource = r.ReadInt16();
        h.Collate = r.ReadByte();
        h.Duplex = r.ReadByte();
    }
    h.Copies = r.ReadInt16();
    h.PaperSize = r.ReadInt16();
    h.PaperWidth = r.ReadInt16();
    h.PaperLength = r.ReadInt16();
    h.OutputFile = rawOutputFile ? r.ReadRawText() : r.ReadText();
    in.Seek(back);
    return h;
}
