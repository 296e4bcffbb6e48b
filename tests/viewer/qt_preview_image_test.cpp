// The page label on a high-density screen: a picture with more pixels
// than its logical bounds is shown at full resolution within them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "platform/canvas/bitmap.h"
#include "test_application.h"
#include "viewer/qt_preview_image.h"

namespace {

TEST(QtPreviewImage, APictureAtDevicePixelsKeepsItsLogicalSize)
{
    TestApplication();
    QWidget parent;
    TQtPreviewImage image(&parent);
    image.SetBounds(0, 0, 100, 50);
    const struct {
        int width, height;
        double ratio;
    } cases[] = {{100, 50, 1}, {200, 100, 2}, {150, 75, 1.5}};
    for (const auto& c : cases) {
        TBitmap picture(c.width, c.height);
        image.SetPicture(picture);
        const QPixmap shown = image.Label()->pixmap();
        EXPECT_EQ(shown.width(), c.width);
        EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), c.ratio) << c.width;
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(100, 50)) << c.width;
    }
    EXPECT_DOUBLE_EQ(image.DevicePixelRatio(), image.Label()->devicePixelRatioF());
}

} // namespace
