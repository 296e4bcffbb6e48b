/*
 * Runs the PDF export from question to outcome. Run derives a suggested name from the open report,
 * gets the target and pages through the replaceable ChooseFile callback, and hands ExportPdf a
 * request whose Progress callback drives a modal dialog and carries its cancellation back. The
 * outcome goes out in two ways: a status text through OnFinished and, when pages failed, a warning
 * box that lists them. AskForFile is the default chooser; an empty file name from the chooser ends
 * the command before the export starts.
 */
#include "viewer/pdf_export_command.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <QProgressDialog>

#include "platform/base/ui_services.h"
#include "preview/file_preview.h"
#include "report/pdf_export.h"
#include "report/file_printer_decode_image.h"

namespace {

// Longer exports show their progress.
constexpr int ProgressDelayMilliseconds = 400;

// Qt's own save dialog with a row under it: all pages, or pages from .. to.
TPdfExportCommand::TChoice AskForFile(QWidget* parent, const QString& suggested, int32_t pageCount)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar PDF"), suggested,
                       QStringLiteral("Documento PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // A native dialog has no Qt layout to extend; the row of page choices can only be added to
    // Qt's own widget dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(suggested);

    auto* pages = new QWidget(&dialog);
    auto* row = new QHBoxLayout(pages);
    row->setContentsMargins(0, 0, 0, 0);
    auto* all = new QRadioButton(QStringLiteral("Todas as páginas"), pages);
    auto* range = new QRadioButton(QStringLiteral("Páginas de"), pages);
    auto* first = new QSpinBox(pages);
    auto* last = new QSpinBox(pages);
    // A page count of 0 still gives the spin boxes the valid range 1..1.
    const int count = std::max(pageCount, 1);
    first->setRange(1, count);
    last->setRange(1, count);
    last->setValue(count);
    first->setAccessibleName(QStringLiteral("Primeira página a exportar"));
    last->setAccessibleName(QStringLiteral("Última página a exportar"));
    all->setChecked(true);
    first->setEnabled(false);
    last->setEnabled(false);
    // toggled carries the button's new state, so the page numbers can be edited only while the
    // range is chosen. The two radio buttons share a parent and so exclude each other: checking
    // "all" unchecks the range and disables both boxes again.
    QObject::connect(range, &QRadioButton::toggled, first, &QWidget::setEnabled);
    QObject::connect(range, &QRadioButton::toggled, last, &QWidget::setEnabled);
    // The range never runs backwards.
    QObject::connect(first, &QSpinBox::valueChanged, last, [last](int v) { last->setValue(std::max(last->value(), v)); });
    // With 3 to 5 shown, raising the first page to 7 pulls the last up to 7; lowering the last to
    // 2 then pulls the first down to 2. The two handlers cannot chase each other, because a spin
    // box emits valueChanged only when its value really changes.
    QObject::connect(last, &QSpinBox::valueChanged, first, [first](int v) { first->setValue(std::min(first->value(), v)); });
    row->addWidget(all);
    row->addWidget(range);
    row->addWidget(first);
    row->addWidget(new QLabel(QStringLiteral("a"), pages));
    row->addWidget(last);
    row->addStretch(1);
    // Qt's dialog arranges itself in a grid, where the row goes below everything else and spans
    // all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(pages, grid->rowCount(), 0, 1, grid->columnCount());
    else
        dialog.layout()->addWidget(pages);

    // The default choice has an empty File, which Run takes as giving up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    TPdfExportCommand::TChoice choice;
    choice.File = dialog.selectedFiles().constFirst();
    // Without a range the choice keeps 1 and 0, the whole report, whatever the disabled spin boxes
    // show.
    if (range->isChecked()) {
        choice.FirstPage = first->value();
        choice.LastPage = last->value();
    }
    return choice;
}

QString PageList(const std::vector<TPageFailure>& failures)
{
    QStringList pages;
    for (const TPageFailure& f : failures)
        pages << QString::number(f.Page);
    return pages.join(QStringLiteral(", "));
}

} // namespace

// The preview is held by reference and must outlive the command. ChooseFile starts as the real
// dialog and can be replaced before Run.
TPdfExportCommand::TPdfExportCommand(TFilePreview& preview, QWidget* window)
    : ChooseFile(AskForFile), FPreview(preview), FWindow(window)
{
}

void TPdfExportCommand::Run()
{
    if (!FPreview.Started())
        return;
    const QString report = QFile::decodeName(FPreview.FileName.c_str());
    const QFileInfo info(report);
    // completeBaseName drops only the last suffix: "a.b.rpt" suggests "a.b.pdf", in the report's
    // own folder.
    const QString suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    const TChoice choice = ChooseFile(FWindow, suggested, FPreview.GetPageCount());
    const QString& target = choice.File;
    if (target.isEmpty())
        return;

    TPdfExportRequest request;
    request.FileName = FPreview.FileName;
    request.OutputFile = QFile::encodeName(target).toStdString();
    request.FirstPage = choice.FirstPage;
    request.LastPage = choice.LastPage;
    // A page that cannot be drawn does not end the export; it comes back in Failures, which the
    // warning below reads.
    request.KeepGoing = true;
    request.OnDecodeImage = FilePrinterDecodeImage;
    QProgressDialog progress(QStringLiteral("Exportando as páginas para PDF..."), QStringLiteral("Cancelar"), 0,
                             FPreview.GetPageCount(), FWindow);
    progress.setWindowTitle(QStringLiteral("Exportar PDF"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMilliseconds);
    // Otherwise the dialog would reset and hide itself as soon as the value reached the maximum,
    // while ExportPdf may still be at work.
    progress.setAutoReset(false);
    // Esc closes the dialog as a rejection; it cancels, as the button does.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    // Holds locals by reference, so it must not be called after Run returns. The exporter's own
    // total replaces the preview's page count before the value is set. On a modal progress dialog
    // setValue also processes events, which lets a click on the cancel button arrive; false then
    // tells the exporter to stop.
    request.Progress = [&](int32_t done, int32_t total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    TBusyCursor busy;
    const TPdfExportResult result = ExportPdf(request);
    // Hides the dialog before any outcome is shown, since the automatic reset is off.
    progress.reset();
    if (OnFinished) {
        OnFinished(result.Cancelled ? QStringLiteral("Exportação para PDF cancelada; nenhum arquivo foi gravado.")
                                    : QStringLiteral("PDF gravado: %1 (%2 páginas)")
                                          .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()))
                                          .arg(result.Pages));
    }
    // Comes in addition to the status text. The list names each failed page, but only the first
    // failure's message is quoted.
    if (!result.Failures.empty()) {
        const QString text = QStringLiteral("O PDF foi gravado, mas estas páginas não puderam ser desenhadas e "
                                            "ficaram em branco: %1.\n\n%2")
                                 .arg(PageList(result.Failures),
                                      QString::fromStdString(result.Failures.front().Message));
        UI().MessageBox(text.toStdString(), "Exportar PDF", TMsgIcon::Warning, TMsgButtons::Ok);
    }
}
