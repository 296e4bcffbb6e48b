// rel-to-pdf FILE.REL OUT.PDF: the pages of a report file as a vector PDF,
// replayed through the vector sink at 96 units per inch. The benchmark
// scripts compare drawing the same pages from both files.
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <iostream>

#include "platform/canvas/canvas.h"
#include "platform/render/vector_sink.h"
#include "report/page_session.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: rel-to-pdf FILE.REL OUT.PDF\n";
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    try {
        QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
        QPainter painter;
        TVectorSink sink(painter);
        TCanvas canvas(sink);
        // Declared after the canvas, which it draws on to the end.
        TPageSession session(argv[1], TRenderRequest{}, {}, TPageCarry::Carried);
        pdf.setResolution(96);
        session.Locate(1);
        pdf.setPageSize(QPageSize(QSizeF(session.PageWidth(), session.PageHeight()), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        painter.begin(&pdf);
        for (int32_t page = 1; page <= session.PageCount(); ++page) {
            if (page > 1)
                pdf.newPage();
            session.Draw(page, canvas);
        }
        painter.end();
    } catch (const std::exception& e) {
        std::cerr << "rel-to-pdf: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
