/*
 * Draws report pages onto a canvas whose sink collects the text runs, and hands those runs to the
 * caller. Sink, canvas and session are made once and used again for each page.
 */
#include "report/page_text_reader.h"

#include <utility>

#include "platform/base/exceptions.h"
#include "platform/canvas/canvas.h"
#include "report/page_session.h"

TPageTextReader::TPageTextReader(const std::string& fileName, TDecodeImageEvent decodeImage)
    : FSink(std::make_unique<TTextRunSink>()),
      FCanvas(std::make_unique<TCanvas>(*FSink)),
      FSession(std::make_unique<TPageSession>(
          fileName, TRenderRequest{.PixelsPerInchX = Dpi, .PixelsPerInchY = Dpi}, std::move(decodeImage)))
{
    FPageCount = FSession->PageCount();
}

TPageTextReader::~TPageTextReader() = default;

std::vector<TTextRunBox> TPageTextReader::Runs(int32_t page)
{
    FSink->Runs.clear();
    try {
        FSession->Draw(page, *FCanvas);
    } catch (const EAbort&) {
        FSink->Runs.clear();
        throw;
    } catch (const std::exception&) {
        // A page that cannot be drawn shows nothing, so it holds no text.
        FSink->Runs.clear();
    }
    // Moves the runs out without copying them and leaves the sink an empty list.
    return std::exchange(FSink->Runs, {});
}
