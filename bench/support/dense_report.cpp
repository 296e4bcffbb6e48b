/*
 * Builds a report of equally dense pages in memory and returns its bytes. Each page draws its
 * boxes first and the text over them. Only the page number, worked into the text and the amounts,
 * differs between pages.
 */
#include "support/dense_report.h"

#include <string>

#include "relwriter/rel_file.h"

namespace {

TRelOperand I(int64_t v) { return v; }

void DensePage(TRelBuffer& page, int number)
{
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    page.Command("Pen", {{"Color", I(0)}, {"Mode", I(4)}, {"Style", I(0)}, {"Width", 0.01}});
    page.Command("Brush", {{"Color", I(0xF0F0F0)}, {"Style", I(0)}});
    for (int box = 0; box < 6; ++box)
        page.Command("Rectangle", {{"X1", 0.5}, {"Y1", 0.6 + box * 1.6}, {"X2", 8.0},
                                   {"Y2", 0.6 + box * 1.6 + 1.5}});
    for (int line = 0; line < 60; ++line) {
        // The last line, 59, sits at 0.8 + 59 * 0.165 = 10.535, below the last box, which ends at
        // 10.1.
        const double y = 0.8 + line * 0.165;
        // Face and size both change from each line to the next, so no two neighbours share a font.
        page.Command("Font", RelFontOperands(faces[line % 3], 0.11 + (line % 4) * 0.01, line % 5 == 0,
                                  line % 7 == 0));
        page.Command("DrawTextLeft",
                     {{"Y", y},
                      {"Text", "Line " + std::to_string(line + 1) + " of page " +
                                   std::to_string(number) +
                                   ": the quick brown fox jumps over the lazy dog"},
                      {"X", 0.6}});
        page.Command("DrawTextRight",
                     {{"Y", y}, {"Text", std::to_string(1234 * line + number) + ".00"}, {"X", 7.9}});
        // True for 9, 19 and so on to 59: six rules.
        if (line % 10 == 9) {
            page.Command("MoveTo", {{"X", 0.5}, {"Y", y + 0.06}});
            page.Command("LineTo", {{"X", 8.0}, {"Y", y + 0.06}});
        }
    }
}

} // namespace

std::vector<uint8_t> DenseReport(int pages)
{
    TRelFile file(2018);
    for (int n = 1; n <= pages; ++n)
        DensePage(file.AddPage().Commands, n);
    return file.Build();
}
