/*
 * Turns a print request into Qt's print dialog and the user's answers back into the request. Run
 * keeps the order: the printer takes the request's values, the dialog is built on that printer and
 * given its options, and only an accepted dialog is read back, so cancelling leaves the request as
 * it was. Printer and dialog live for that one call; the choices survive in the request alone.
 */
#include "viewer/qt_print_dialog.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QEvent>
#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace {

// Moves the dialog into place when it is first shown, without resizing
// or activating it.
class TPrintDialogHook : public QObject {
public:
    using QObject::QObject;

protected:
    // Acts on the first Show only: a dialog hidden and shown again stays where the user left it.
    // The event is passed on, so the dialog still handles it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !FPlaced) {
            if (auto* dialog = qobject_cast<QWidget*>(watched)) {
                FPlaced = true;
                if (QScreen* screen = dialog->screen())
                    dialog->move(TQtPrintDialog::Placement(screen->geometry(), dialog->frameGeometry().size()));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FPlaced = false;
};

// Numbers other than 1 and 2 mean printing on one side.
QPrinter::DuplexMode DuplexMode(int32_t duplex)
{
    return duplex == 1 ? QPrinter::DuplexLongSide : duplex == 2 ? QPrinter::DuplexShortSide : QPrinter::DuplexNone;
}

// The inverse of DuplexMode. Qt's automatic mode has no number of its own and comes back as 0.
int32_t Duplex(QPrinter::DuplexMode mode)
{
    return mode == QPrinter::DuplexLongSide ? 1 : mode == QPrinter::DuplexShortSide ? 2 : 0;
}

} // namespace

// On a 1920 by 1080 screen at (0, 0), a 600 by 480 dialog goes to (660, 200): 1320 / 2 and 600 /
// 3. Adding the screen's origin keeps the dialog on its own monitor when there are several.
QPoint TQtPrintDialog::Placement(const QRect& screen, const QSize& dialog)
{
    // Integer division truncates toward zero, also for a dialog larger
    // than the screen.
    return QPoint(screen.x() + (screen.width() - dialog.width()) / 2,
                  screen.y() + (screen.height() - dialog.height()) / 3);
}

void TQtPrintDialog::SetUpPrinter(QPrinter& printer, const TPrintDialogRequest& request)
{
    // The name goes first, because selecting a printer can adjust the page setup to what it
    // supports; the settings below then have the last word. With an empty name the QPrinter stays
    // on its default.
    if (!request.Printer.empty())
        printer.setPrinterName(QString::fromStdString(request.Printer));
    if (const auto& setup = request.Setup) {
        // Unless both dimensions are known the printer's own paper stays; orientation and duplex
        // are still applied.
        if (setup->PaperWidthMm > 0 && setup->PaperLengthMm > 0)
            printer.setPageSize(QPageSize(QSizeF(setup->PaperWidthMm, setup->PaperLengthMm), QPageSize::Millimeter));
        printer.setPageOrientation(setup->Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setDuplex(DuplexMode(setup->Duplex));
    }
    printer.setCopyCount(std::max(request.Copies, 1));
    printer.setCollateCopies(request.Collate);
    printer.setFromTo(request.FromPage, request.ToPage);
    printer.setPrintRange(request.Pages == TPrintPages::Selection ? QPrinter::Selection
                          : request.Pages == TPrintPages::Range  ? QPrinter::PageRange
                                                                 : QPrinter::AllPages);
}

void TQtPrintDialog::SetUpDialog(QPrintDialog& dialog, const TPrintDialogRequest& request)
{
    // setMinMax also switches the page-range option on, so it must come before that option is set
    // from AllowPages. The other way round, a request that allows no page choice would still offer
    // one.
    dialog.setMinMax(request.MinPage, request.MaxPage);
    // Without leave to print to a file the dialog offers no file printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, request.AllowFile && !request.FileDisabled);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.AllowPages);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, request.AllowSelection);
    // ReadBack would take the answer "current page" as all pages, so it is not offered.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
}

void TQtPrintDialog::ReadBack(const QPrinter& printer, const QPrintDialog& dialog, TPrintDialogRequest& request)
{
    request.Printer = printer.printerName().toStdString();
    // Qt marks printing to a file by an output file name on the printer.
    request.ToFile = !printer.outputFileName().isEmpty();
    const QAbstractPrintDialog::PrintRange range = dialog.printRange();
    request.Pages = range == QAbstractPrintDialog::Selection   ? TPrintPages::Selection
                    : range == QAbstractPrintDialog::PageRange ? TPrintPages::Range
                                                               : TPrintPages::All;
    request.FromPage = printer.fromPage();
    request.ToPage = printer.toPage();
    // Pages typed as a set ("2,4") are more than their first and last.
    const QList<QPageRanges::Range> runs = printer.pageRanges().toRangeList();
    // For "2,4" there are two runs and PageSet receives the text. For "2-4" there is one run and
    // PageSet stays empty, since FromPage 2 and ToPage 4 already say it all.
    request.PageSet = range == QAbstractPrintDialog::PageRange && runs.size() > 1
                          ? printer.pageRanges().toString().toStdString()
                          : std::string();
    request.Reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    request.Copies = printer.copyCount();
    request.Collate = printer.collateCopies();
    // The printer's settings as the dialog leaves them: it has no count
    // apart from the dialog's, so the record carries the same.
    TPrintSetup setup = request.Setup.value_or(TPrintSetup{});
    const QPageLayout layout = printer.pageLayout();
    setup.Landscape = layout.orientation() == QPageLayout::Landscape;
    // QPageSize describes the sheet without its orientation: A4 reads as 210 by 297 in landscape
    // too. With the Landscape flag beside it, this is the form SetUpPrinter takes.
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    setup.PaperWidthMm = paper.width();
    setup.PaperLengthMm = paper.height();
    setup.Copies = printer.copyCount();
    setup.Collate = printer.collateCopies();
    setup.Duplex = Duplex(printer.duplex());
    // Setup fields not assigned above keep what the request brought; a request that came without a
    // setup now has one.
    request.Setup = setup;
}

bool TQtPrintDialog::Run(TPrintDialogRequest& request)
{
    // The dialog works on this printer through a pointer, so the printer is declared first and
    // destroyed last.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, request);
    // With no focused widget the active window is the owner; if there is none either, the dialog
    // has no parent.
    QWidget* owner = QApplication::focusWidget() ? QApplication::focusWidget()->window() : QApplication::activeWindow();
    QPrintDialog dialog(&printer, owner);
    SetUpDialog(dialog, request);
    // Qt forgets an event filter when the filter object is destroyed, so the hook needs no
    // removal.
    TPrintDialogHook hook;
    dialog.installEventFilter(&hook);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReadBack(printer, dialog, request);
    return true;
}
