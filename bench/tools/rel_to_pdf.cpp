// rel-to-pdf FILE.REL OUT.PDF: the pages of a report file as a vector PDF,
// replayed through the vector sink at 96 units per inch. The benchmark
// scripts compare drawing the same pages from both files.
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdlib>
#include <iostream>

#include "devices/render_device.h"
#include "platform/canvas/canvas.h"
#include "platform/render/vector_sink.h"
#include "report/file_printer.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: rel-to-pdf FILE.REL OUT.PDF\n";
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt gets only the program name, so the two file paths are not parsed as its options. The
    // count must be a variable that outlives the application, which keeps a reference to it.
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    try {
        TRPRenderDevice device;
        TFilePrinter report;
        report.RenderDevice = &device;
        report.SetStreamMode(smFile);
        report.FileName = argv[1];
        report.StartNavigation();
        // Checked before the PDF writer exists, so an unreadable or empty report leaves the output
        // path untouched.
        if (!report.HeaderLoaded || report.PageCount <= 0)
            throw std::runtime_error("cannot read pages from " + report.FileName);
        report.PixelsPerInchX = report.PixelsPerInchY = 96;
        report.Printing = 1;

        QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
        pdf.setResolution(96);
        // The page size is read only after going to page 1, and set before the painter starts,
        // because the PDF's first page takes its size then. Later pages keep that size.
        report.GotoPage(1);
        pdf.setPageSize(QPageSize(QSizeF(report.PageWidth, report.PageHeight), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&pdf);
        TVectorSink sink(painter);
        TCanvas canvas(sink);
        canvas.Font.SetPixelsPerInch(96);
        device.SetTargetCanvas(&canvas);
        for (int32_t page = 1; page <= report.PageCount; ++page) {
            // Starting the painter has already opened the first PDF page.
            if (page > 1)
                pdf.newPage();
            report.PrintPage(static_cast<uint16_t>(page));
        }
        painter.end();
        report.Printing = 0;
        report.ClearFontCache();
        // The brush may still point at a bitmap the report owns.
        canvas.Brush.Bitmap = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "rel-to-pdf: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
