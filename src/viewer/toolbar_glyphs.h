#pragma once
#include <QIcon>

// The pictures of the toolbar's buttons, drawn in code so that they need
// no image files.
enum TToolbarGlyph {
    tgOpen,
    tgPrint,
    tgFirstPage,
    tgPrevPage,
    tgNextPage,
    tgLastPage,
    tgZoomOut,
    tgZoomIn,
    tgRuler,
    tgGrid, // two glyphs: grid off and grid on
    tgHelp,
    tgExportPdf,
    tgPageWidth,
    tgWholePage,
};

QIcon ToolbarGlyph(TToolbarGlyph glyph);
// The window's icon: a page under a magnifying glass.
QIcon ApplicationIcon();
