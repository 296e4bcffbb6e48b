#include "viewer/pdf_export_command.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

#include "platform/base/ui_services.h"
#include "preview/file_preview.h"
#include "report/pdf_export.h"
#include "report/file_printer_decode_image.h"

namespace {

// Longer exports show their progress.
constexpr int ProgressDelayMilliseconds = 400;

QString AskForFile(QWidget* parent, const QString& suggested)
{
    QFileDialog dialog(parent, QStringLiteral("Exportar PDF"), suggested,
                       QStringLiteral("Documento PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString PageList(const std::vector<TPageFailure>& failures)
{
    QStringList pages;
    for (const TPageFailure& f : failures)
        pages << QString::number(f.Page);
    return pages.join(QStringLiteral(", "));
}

} // namespace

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
    const QString suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
    const QString target = ChooseFile(FWindow, suggested);
    if (target.isEmpty())
        return;

    TPdfExportRequest request;
    request.FileName = FPreview.FileName;
    request.OutputFile = QFile::encodeName(target).toStdString();
    request.KeepGoing = true;
    request.OnDecodeImage = FilePrinterDecodeImage;
    QProgressDialog progress(QStringLiteral("Exportando as páginas para PDF..."), QStringLiteral("Cancelar"), 0,
                             FPreview.GetPageCount(), FWindow);
    progress.setWindowTitle(QStringLiteral("Exportar PDF"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMilliseconds);
    progress.setAutoReset(false);
    // Esc closes the dialog as a rejection; it cancels, as the button does.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    request.Progress = [&](int32_t done, int32_t total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    TBusyCursor busy;
    const TPdfExportResult result = ExportPdf(request);
    progress.reset();
    if (!result.Failures.empty()) {
        const QString text = QStringLiteral("O PDF foi gravado, mas estas páginas não puderam ser desenhadas e "
                                            "ficaram em branco: %1.\n\n%2")
                                 .arg(PageList(result.Failures),
                                      QString::fromStdString(result.Failures.front().Message));
        UI().MessageBox(text.toStdString(), "Exportar PDF", TMsgIcon::Warning, TMsgButtons::Ok);
    }
}
