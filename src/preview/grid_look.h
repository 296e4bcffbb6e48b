#pragma once
#include "platform/base/geometry.h"
#include "preview/file_preview.h"

// The grid that the viewer window shows and the command line draws alike:
// grey lines one centimetre apart (in inches, to four places).
constexpr double GridSpacing = 0.3937;
constexpr TColor GridColor = clGray;

// Shows the grid on preview in that look, or hides it.
inline void ShowGrid(TFilePreview& preview, bool shown)
{
    TPen pen = preview.GetGridPen();
    pen.Color = GridColor;
    preview.SetGridPen(pen);
    preview.GridHoriz = preview.GridVert = shown ? GridSpacing : 0;
}
