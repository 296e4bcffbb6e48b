#include "viewer/fview_rel.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "preview/grid_look.h"
#include "report/print_command.h"
#include "viewer/application_help.h"
#include "viewer/command_guard.h"
#include "viewer/leading_integer.h"
#include "viewer/route_help_command.h"

// The window's commands: pages, go to page, zoom, ruler and grid, open,
// print and help, and reports dropped on the window.
// ---- pages ----

void TfViewRel::sbtnFirstPageClick()
{
    if (ScrollContinuous(FilePreview.FirstPage))
        return;
    MovePage([this] { FilePreview.PrintPage(uint16_t(FilePreview.FirstPage)); });
}

void TfViewRel::sbtnPrevPageClick()
{
    if (ScrollContinuous(ShownPage() - FilePreview.PageInc))
        return;
    MovePage([this] { FilePreview.PrevPage(); });
}

void TfViewRel::sbtnNextPageClick()
{
    if (ScrollContinuous(ShownPage() + FilePreview.PageInc))
        return;
    MovePage([this] { FilePreview.NextPage(); });
}

void TfViewRel::sbtnLastPageClick()
{
    if (ContinuousShown() && ScrollContinuous(FilePreview.GetPageCount()))
        return;
    // 99999 as a page number is 34463; the reader brings it down to the
    // last page.
    MovePage([this] { FilePreview.PrintPage(uint16_t(FilePreview.LastPage)); });
}

bool TfViewRel::edGotoPageKeyPress(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        RunCommand([&] { GotoPage(); });
        return false;
    }
    // Only typed characters are filtered: keys without text (arrows) and
    // control characters (Backspace, Delete, Ctrl+V) keep their work.
    const QString text = event.text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return false;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

void TfViewRel::ShowStartPage(int32_t page)
{
    if (!FilePreview.Started())
        return;
    edGotoPage->setText(QString::number(page));
    RunCommand([&] { GotoPage(); });
}

void TfViewRel::edGotoPageExit()
{
    GotoPage();
}

void TfViewRel::GotoPage()
{
    // With no report open there is no page to go to.
    if (!FilePreview.Started())
        return;
    int32_t n = ShownPage();
    bool ok = false;
    const int32_t typed = edGotoPage->text().toInt(&ok, 10);
    if (ok)
        n = typed;
    if (n < FilePreview.FirstPage)
        n = FilePreview.FirstPage;
    else if (n > FilePreview.GetPageCount())
        n = FilePreview.GetPageCount();
    if (ScrollContinuous(n))
        return;
    MovePage([this, n] { FilePreview.PrintPage(uint16_t(std::clamp(n, 1, 65535))); });
}

void TfViewRel::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfViewRel::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    RunCommand([&] { OpenReport(path); });
}

// The first local file of a drag, or empty.
QString TfViewRel::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

bool TfViewRel::eventFilter(QObject* watched, QEvent* event)
{
    if (DesktopEvent(watched, event))
        return true;
    if (watched == edGotoPage) {
        if (event->type() == QEvent::KeyPress)
            return edGotoPageKeyPress(static_cast<QKeyEvent&>(*event));
        // Focus moving to another control of the window, not to another
        // window or a pop-up menu (an error box, the field's own menu).
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                RunCommand([&] { edGotoPageExit(); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- zoom ----

void TfViewRel::WriteZoomText()
{
    FZoomText = QString::number(static_cast<int64_t>(FilePreview.GetZoomFactor()));
    cboxZoom->setEditText(FZoomText);
}

void TfViewRel::sbtnZoomInClick()
{
    FilePreview.ZoomIn();
    WriteZoomText();
}

void TfViewRel::sbtnZoomOutClick()
{
    FilePreview.ZoomOut();
    WriteZoomText();
}

void TfViewRel::cboxZoomChange()
{
    const QString text = cboxZoom->currentText();
    if (text == FZoomText)
        return;
    FZoomText = text;
    const int32_t n = LeadingInteger(text.toStdString());
    if (n >= TFilePreview::MinZoom && n <= TFilePreview::MaxZoom)
        FilePreview.SetZoomFactor(n);
    else
        WriteZoomText();
}

// ---- frame ----

void TfViewRel::sbtnRulerClick()
{
    FilePreview.RulerType = actRuler->isChecked() ? rtBothCm : rtNone;
    if (ContinuousShown())
        return RefreshContinuous();
    MovePage([this] { FilePreview.RedrawPage(); });
}

void TfViewRel::sbtnGridClick()
{
    ShowGrid(FilePreview, FilePreview.GridHoriz == 0);
    if (ContinuousShown())
        return RefreshContinuous();
    MovePage([this] { FilePreview.RedrawPage(); });
}

// ---- open, print, help ----

void TfViewRel::sbtnOpenClick()
{
    // Made for this one use: Qt's dialog watches every folder it has
    // visited for as long as it exists.
    std::unique_ptr<QFileDialog> dialog = MakeOpenDialog();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    FOpenFolder = dialog->directory().absolutePath();
    const QStringList chosen = dialog->selectedFiles();
    dialog.reset();
    if (accepted && !chosen.isEmpty())
        OpenReport(chosen.first());
}

void TfViewRel::sbtnPrintClick()
{
    if (FilePreview.FileName.empty())
        return;
    // During a job the dialog's setters refuse with "Device already
    // printing." before anything of the running job changes.
    const bool confirmed = FilePrinter.ShowPrintDialog();
    if (!confirmed) {
        TPrintCommand::ResetRange(FilePrinter);
        return;
    }
    // A close asked for during the jobs follows once they have returned.
    struct TCloseAfter {
        TfViewRel& Window;
        ~TCloseAfter()
        {
            if (Window.FCloseAfterPrinting) {
                Window.FCloseAfterPrinting = false;
                QTimer::singleShot(0, &Window, &QWidget::close);
            }
        }
    } closeAfter{*this};
    FilePrinter.FileName = FilePreview.FileName;
    TPrintCommand command(FilePrinter);
    command.Run(FilePreview.GetPageCount());
}

void TfViewRel::closeEvent(QCloseEvent* event)
{
    if (FilePrinter.Printing) {
        FilePrinter.CancelPrinting();
        FCloseAfterPrinting = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfViewRel::sbtnHelpClick()
{
    FHelp.HelpCommand(HelpCommands::HELP_CONTEXT, ViewerHelpContext);
}
