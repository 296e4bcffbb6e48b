#pragma once
#include <memory>
#include <string>

#include "preview/page_picture_pool.h"

class TPageSession;

// Draws the pictures of one pool thread: it opens the report for itself on
// the first picture asked for and keeps it open, each page drawn fresh.
// Used on one thread only, the one that destroys it.
class TPagePainter {
public:
    explicit TPagePainter(const TPagePoolSettings& settings);
    ~TPagePainter();
    TPagePainter(const TPagePainter&) = delete;
    TPagePainter& operator=(const TPagePainter&) = delete;

    // Never raises: a page that cannot be drawn gives its error.
    std::shared_ptr<const TPagePicture> Paint(const TPagePictureRequest& request);

private:
    QImage Draw(const TPagePictureRequest& request);
    TPageSession& Session();

    const TPagePoolSettings& FSettings;
    std::unique_ptr<TPageSession> FSession;
    // Why the file could not be opened; every picture fails with it.
    std::string FOpenError;
};
