#include "viewer/text_finder.h"

#include <QLabel>
#include <QProgressDialog>
#include <QScrollArea>
#include <cmath>

#include "platform/base/exceptions.h"
#include "preview/file_preview.h"
#include "report/text_search.h"
#include "report/file_printer_decode_image.h"
#include "viewer/qt_preview_image.h"
#include "viewer/qt_preview_scroll_box.h"

TTextFinder::TTextFinder(TFilePreview& preview, QWidget* window) : FPreview(preview), FWindow(window) {}

TTextFinder::~TTextFinder()
{
    RemoveMark();
}

void TTextFinder::Reset()
{
    FSearch.reset();
    FSearchedFile.clear();
    FCurrent.reset();
    RemoveMark();
}

bool TTextFinder::FindNext(const QString& text)
{
    if (!FPreview.Started() || text.isEmpty())
        return false;
    if (!FSearch || FSearchedFile != FPreview.FileName) {
        Reset();
        FSearch = std::make_unique<TTextSearch>(FPreview.FileName, FilePrinterDecodeImage);
        FSearchedFile = FPreview.FileName;
    }
    // Round from just after the match marked when it is still the page
    // shown, otherwise from the start of the page shown.
    int32_t fromPage = FPreview.CurrentPage, fromIndex = 0;
    if (FCurrent && text.compare(FText, Qt::CaseInsensitive) == 0 && FCurrent->Page == FPreview.CurrentPage)
        fromIndex = FCurrent->Index + 1;
    FText = text;

    QProgressDialog progress(QStringLiteral("Localizando \"%1\"...").arg(text), QStringLiteral("Cancelar"), 0,
                             FSearch->PageCount(), FWindow);
    progress.setWindowTitle(QStringLiteral("Localizar"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMilliseconds);
    progress.setAutoReset(false);
    // Esc closes the dialog as a rejection; it cancels, as the button does.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    const auto hit = FSearch->Find(text.toStdU16String(), fromPage, fromIndex, [&](int32_t searched, int32_t) {
        progress.setValue(searched);
        return !progress.wasCanceled();
    });
    progress.reset();
    FCancelled = FSearch->Cancelled();
    if (!hit) {
        FCurrent.reset();
        RemoveMark();
        return false;
    }
    FCurrent = hit;
    if (FPreview.CurrentPage != hit->Page)
        FPreview.PrintPage(static_cast<uint16_t>(hit->Page));
    PlaceMark();
    return true;
}

void TTextFinder::PageShown()
{
    if (FCurrent && FPreview.Started() && FPreview.CurrentPage == FCurrent->Page)
        PlaceMark();
    else
        RemoveMark();
}

void TTextFinder::PlaceMark()
{
    auto* image = dynamic_cast<TQtPreviewImage*>(FPreview.Image());
    QLabel* label = image ? image->Label() : nullptr;
    if (!label || !FCurrent) {
        RemoveMark();
        return;
    }
    if (!FMark || FMark->parentWidget() != label) {
        RemoveMark();
        FMark = new QWidget(label);
        FMark->setObjectName(QStringLiteral("FindMark"));
        FMark->setAttribute(Qt::WA_TransparentForMouseEvents);
        FMark->setStyleSheet(QStringLiteral("background-color: rgba(255, 200, 0, 90);"
                                            "border: 1px solid rgb(230, 120, 0);"));
    }
    // Inches to the picture's pixels as the engine converts them, past the
    // ruler bands; a pixel of room on each side.
    const double zx = FPreview.PixelsPerInchX * FPreview.GetZoomFactor() / 100.0;
    const double zy = FPreview.PixelsPerInchY * FPreview.GetZoomFactor() / 100.0;
    const int left = int(std::floor(FCurrent->Left * zx)) + FPreview.RulerWidth() - 1;
    const int top = int(std::floor(FCurrent->Top * zy)) + FPreview.RulerHeight() - 1;
    const int right = int(std::ceil(FCurrent->Right * zx)) + FPreview.RulerWidth() + 1;
    const int bottom = int(std::ceil(FCurrent->Bottom * zy)) + FPreview.RulerHeight() + 1;
    FMark->setGeometry(left, top, std::max(right - left, 2), std::max(bottom - top, 2));
    FMark->show();
    FMark->raise();
    if (auto* box = dynamic_cast<TQtPreviewScrollBox*>(FPreview.GetScrollBox()); box && box->Area())
        box->Area()->ensureWidgetVisible(FMark, 40, 40);
}

void TTextFinder::RemoveMark()
{
    delete FMark.data();
    FMark = nullptr;
}
