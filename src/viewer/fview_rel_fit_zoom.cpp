// The fit zooms: page width and whole page, kept while the window is
// resized.
#include <cmath>

#include "viewer/continuous_pages.h"
#include "viewer/fview_rel.h"

void TfViewRel::sbtnPageWidthClick()
{
    SetFitZoom(TFitZoom::PageWidth);
}

void TfViewRel::sbtnWholePageClick()
{
    SetFitZoom(TFitZoom::WholePage);
}

void TfViewRel::SetFitZoom(TFitZoom fit)
{
    FFitZoom = fit;
    ApplyFitZoom();
}

void TfViewRel::ApplyFitZoom()
{
    if (FFitZoom == TFitZoom::None || !FilePreview.Started())
        return;
    // The preview's own readings of -2 and -1: the fits of the page shown;
    // the continuous view measures its own.
    if (ContinuousShown())
        FilePreview.SetZoomFactor(FContinuous->FitZoom(FilePreview, FFitZoom == TFitZoom::WholePage));
    else
        FilePreview.SetZoomFactor(FFitZoom == TFitZoom::PageWidth ? -2 : -1);
    WriteZoomText();
}

// A page of another size or orientation, or a ruler switched on or off,
// changes the fit; the page is drawn once more at the fit of what is shown
// now. The redraw's own page change finds the zoom fitting and stops.
void TfViewRel::RefitAfterChange()
{
    if (FFitZoom == TFitZoom::None || !FilePreview.Started() || FilePreview.Printing == 0 || ContinuousShown())
        return;
    const double fit =
        FFitZoom == TFitZoom::PageWidth ? FilePreview.PageWidthZoom() : FilePreview.WholePageZoom();
    if (!std::isfinite(fit) || std::abs(fit - FilePreview.GetZoomFactor()) < 1e-6)
        return;
    ApplyFitZoom();
}
