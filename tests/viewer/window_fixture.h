#pragma once
// The viewer window on the offscreen platform, with scripted UI services,
// recorded help requests and reach into its controls by their names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/report_fixtures.h"
#include "support/scoped_html_help.h"
#include "test_application.h"
#include "viewer/application_help.h"
#include "viewer/fview_rel.h"
#include "viewer/qt_preview_image.h"
#include "viewer/route_help_command.h"

// Lets events run until the condition holds or the time is up.
template <class Condition>
bool WaitUntil(Condition condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

struct THelpCall {
    std::string File;
    int Command;
    uint32_t Data;
    bool operator==(const THelpCall&) const = default;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHelp.emplace([this](const std::string& file, int command, uint32_t data) {
            HelpCalls.push_back({file, command, data});
            return true;
        });
    }
    void TearDown() override
    {
        Window.reset();
        FHelp.reset();
    }

    // Makes the window as the program does, with these arguments after
    // the program name.
    TfViewRel& Make(const std::vector<QString>& arguments = {})
    {
        QStringList line{QStringLiteral("orvel-rel-viewer")};
        for (const QString& a : arguments)
            line << a;
        Window = std::make_unique<TfViewRel>(Help, line);
        Window->show();
        return *Window;
    }
    TfViewRel& MakeWith(const TTempFile& file) { return Make({QString::fromStdString(file.Path())}); }

    template <class T> T* Child(const char* name)
    {
        T* child = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QToolButton* Button(const char* name) { return Child<QToolButton>(name); }
    void Click(const char* name) { Button(name)->click(); }
    QLineEdit* GotoEdit() { return Child<QLineEdit>("edGotoPage"); }
    QComboBox* Zoom() { return Child<QComboBox>("cboxZoom"); }
    QString Status() { return Window->StatusPanelText(0); }
    int32_t Page() { return Window->Preview().CurrentPage; }
    double ZoomFactor() { return Window->Preview().GetZoomFactor(); }

    // Types into the go-to field and presses Enter.
    void GoTo(const QString& typed)
    {
        GotoEdit()->clear();
        QTest::keyClicks(GotoEdit(), typed);
        QTest::keyClick(GotoEdit(), Qt::Key_Return);
    }
    // Replaces the zoom box's text in one edit, by pasting over it (typed
    // digit by digit, a new zoom is refused at its first digit).
    void PasteZoom(const QString& text)
    {
        Zoom()->lineEdit()->selectAll();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(Zoom()->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    }

    // The picture the page's image control shows.
    QImage Picture()
    {
        auto* image = dynamic_cast<TQtPreviewImage*>(Window->Preview().Image());
        if (image == nullptr || image->Label() == nullptr)
            return {};
        return image->Label()->pixmap().toImage();
    }
    // Counts page drawings from now on; the window's own handler still runs.
    int& CountDrawings()
    {
        auto handler = Window->Preview().OnPageChange;
        Window->Preview().OnPageChange = [this, handler](TFilePreview* sender) {
            ++Drawings;
            handler(sender);
        };
        Drawings = 0;
        return Drawings;
    }

    // The application first: it brings the Qt UI services, which the
    // scripted ones then replace.
    QApplication& App = TestApplication();
    TScopedScriptedUI UI;
    TApplicationHelp Help;
    std::unique_ptr<TfViewRel> Window;
    std::vector<THelpCall> HelpCalls;
    int Drawings = 0;

private:
    std::optional<TScopedHtmlHelp> FHelp;
};
