#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "relwriter/rel_file.h"

// A readable text form of report files, assembled with the command table.
// One statement per line; '#' starts a comment.
//
//   version 2018              header code Z with that version; Q and Y
//                             give the two fixed-version codes
//   title "Monthly sales"
//   pagesize 8.5 11
//   header Copies=2 Orientation=1 OutputFile="out.prn"
//                             any header field by name (PageCount,
//                             Reserved1, PaperSource, Collate, Duplex, ...)
//   page [Number=N] [Width=W Height=H] [Prev=L] [Next=L] [EndPage=0]
//       starts a page; the commands up to the next page follow, one per
//       line, operands by name in any order:
//   Rectangle X1=1 Y1=1 X2=2.5 Y2=2
//   FillRect R=(1, 1, 2, 2)
//   Polygon Points=[(1,1) (2,1) (1.5,2)]
//   Font Name="Arial" Color=0x000000 Pitch=0 Charset=1 Height=0.1667 Bold=1
//        Italic=0 Underline=0 StrikeOut=0 Rotation=0
//   Draw Graphic={kind=1 file="logo.bmp"} X=1 Y=1
//   NamedValue Name="Total" Value={ref=total1}
//   label NAME               names the current position
//   tail                     what follows goes after the last page
//   graphicdata {file="x.bmp"}   a size and data for a graphic stored elsewhere
//   valuetext "text"         a value text to refer back to
//   place 2 1 3              file order of the pages
//
// Values: numbers (12, -3, 0x80000005, 0.25), texts "..." (\" \\ \n \t
// \xHH), rectangles (l, t, r, b), point lists [(x, y) ...], and blocks
// {key=value ...}: a graphic {kind= file= | hex= | at=label [size=]}, a
// value text {ref=label|position [capacity=] [length=]}, data {file=|hex=}.
// Labels and positions may be given wherever a position is written.
class ERelAsmError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files named in the source are looked up relative to baseDir.
TRelFile AssembleRel(std::string_view source, const std::string& baseDir = ".");
TRelFile AssembleRelFile(const std::string& path);
