// The preview shown in a QScrollArea: the page label inside a content
// widget of the scroll ranges' size, Qt's bars over it, and ownership of
// the widgets between the area, the scroll box and the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <memory>

#include "support/scripted_ui.h"
#include "platform/text/font_face.h"
#include "preview/file_preview.h"
#include "support/report_fixtures.h"
#include "test_application.h"
#include "viewer/qt_preview_image.h"
#include "viewer/qt_preview_scroll_box.h"

namespace {

// Widgets need a QApplication, made before anything makes a plain GUI one.
class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            TestApplication();
    }
};
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

TRelFile Pages(int count)
{
    TRelFile file;
    for (int n = 0; n < count; ++n)
        file.AddPage();
    return file;
}

class QtPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "a plain GUI application was made first";
        Area = std::make_unique<QScrollArea>();
        Area->resize(500, 400);
        Area->show();
        Box = std::make_unique<TQtPreviewScrollBox>(Area.get());
        File = std::make_unique<TTempFile>(Pages(2));
        Preview = std::make_unique<TFilePreview>();
        Preview->SetStreamMode(smFile);
        Preview->FileName = File->Path();
        Preview->SetScrollBox(Box.get());
    }
    void TearDown() override
    {
        Preview.reset();
        Box.reset();
        Area.reset();
    }
    QLabel* Label() const { return Area->widget()->findChild<QLabel*>(); }

    TScopedScriptedUI UI;
    std::unique_ptr<QScrollArea> Area;
    std::unique_ptr<TQtPreviewScrollBox> Box;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TFilePreview> Preview;
};

TEST_F(QtPreviewTest, LabelSitsAtTheMarginInsideTheRanges)
{
    Preview->MarginPercent = 5;
    Preview->Start();
    const int extent = Area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Area.get());
    EXPECT_EQ(Preview->VertBarWidth(), extent);
    EXPECT_EQ(Preview->BorderWidth(), 2 * Area->frameWidth());

    QWidget* content = Area->widget();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(Label(), nullptr);
    EXPECT_EQ(Label()->geometry(), QRect(41, 41, 816, 1056));
    EXPECT_EQ(Label()->pixmap().size(), QSize(816, 1056));
    EXPECT_EQ(content->size(), QSize(816 + 82, 1056 + 82));
    // Qt scrolls over the content minus the viewport.
    EXPECT_EQ(Area->verticalScrollBar()->maximum(), 1056 + 82 - Area->viewport()->height());
    EXPECT_EQ(Box->ClientWidth(), Area->viewport()->width());
    EXPECT_EQ(Box->ClientHeight(), Area->viewport()->height());
}

TEST_F(QtPreviewTest, ScrollPositionsSurviveRedrawsAndResizes)
{
    Preview->Start();
    Area->horizontalScrollBar()->setValue(100);
    Area->verticalScrollBar()->setValue(300);
    Preview->NextPage();
    EXPECT_EQ(Box->HorzPosition(), 100);
    EXPECT_EQ(Box->VertPosition(), 300);
    Area->resize(600, 450);
    EXPECT_EQ(Box->HorzPosition(), 100);
    EXPECT_EQ(Box->VertPosition(), 300);
    Preview->SetZoomFactor(50); // 408 by 528: no room to scroll across
    EXPECT_EQ(Box->HorzPosition(), 0);
    EXPECT_EQ(Box->VertPosition(), std::min(300, 528 - Box->ClientHeight()));
}

TEST_F(QtPreviewTest, WidgetsAreDeletedOnce)
{
    Preview->Start();
    QPointer<QLabel> label = Label();
    Preview->ClearImage();
    EXPECT_TRUE(label.isNull());
    EXPECT_EQ(Preview->Image(), nullptr);
    Preview->Finish();

    // A new start makes a new label in the same content widget.
    Preview->Start();
    QPointer<QWidget> content = Area->widget();
    label = Label();
    ASSERT_FALSE(label.isNull());
    // The area goes first and takes content and label with it; the box
    // and the preview only forget them.
    Area.reset();
    EXPECT_TRUE(content.isNull());
    EXPECT_TRUE(label.isNull());
    Preview->ClearImage();
    Box.reset();
    EXPECT_EQ(Preview->GetScrollBox(), nullptr);
    Preview->Finish();
}

TEST_F(QtPreviewTest, TheBackgroundIsTheAreasColour)
{
    QPalette palette = Area->palette();
    palette.setColor(Area->backgroundRole(), QColor(10, 20, 30));
    Area->setPalette(palette);
    EXPECT_EQ(Box->Color(), TColor(10 | 20 << 8 | 30 << 16));
}

} // namespace
