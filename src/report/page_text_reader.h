#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/decode_image_event.h"
#include "platform/render/text_run_sink.h"

class TCanvas;
class TPageSession;

// Reads the texts of a report's pages as they are drawn, macros expanded:
// each page is replayed onto a surface that draws nothing and keeps the
// texts, in device pixels at Dpi. Opens the file for itself, next to the
// preview, so that search and selection read what the page shows.
class TPageTextReader {
public:
    static constexpr int32_t Dpi = 96;

    // Raises EReportError when the file cannot be read or has no pages.
    explicit TPageTextReader(const std::string& fileName, TDecodeImageEvent decodeImage = {});
    ~TPageTextReader();
    TPageTextReader(const TPageTextReader&) = delete;
    TPageTextReader& operator=(const TPageTextReader&) = delete;

    int32_t PageCount() const { return FPageCount; }
    // The texts drawn on page n, in the order drawn; none when the page
    // cannot be drawn. A cancelled drawing (EAbort) is raised.
    std::vector<TTextRunBox> Runs(int32_t page);

private:
    // Declared in this order so that the canvas outlives the session.
    std::unique_ptr<TTextRunSink> FSink;
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TPageSession> FSession;
    int32_t FPageCount = 0;
};
