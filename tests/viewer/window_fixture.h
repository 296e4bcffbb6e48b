#pragma once
// The viewer window on the offscreen platform, with scripted UI services,
// recorded help requests and reach into its controls by their names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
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

// Every text a shown widget of the application carries: window titles,
// labels, buttons, fields, menus and the cells of item views. The window
// speaks Portuguese only, so none of them may hold the English words that
// leaked into it before.
class TShownTexts : public QObject {
public:
    TShownTexts() { QApplication::instance()->installEventFilter(this); }
    ~TShownTexts() override { QApplication::instance()->removeEventFilter(this); }

    // The texts seen that hold a word of the list, each with its widget.
    QStringList English() const
    {
        static const QRegularExpression words(
            QStringLiteral("\\b(Error|Cannot|Folder|unknown|Unknown|Cancel|Open|Save|File|Name|Size|Type|"
                           "Date Modified|January|February|March|April|May|June|July|August|September|"
                           "October|November|December|Look in|Back|Forward|Detail View|List View)\\b"));
        QStringList found;
        for (const QString& text : FTexts) {
            if (words.match(text).hasMatch())
                found << text;
        }
        return found;
    }
    // Reads the texts of the shown windows now, as a test would see them.
    void ReadShownWindows()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                Read(top);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && widget->isWindow())
                Read(widget);
        }
        return false;
    }

private:
    void Read(QWidget* window)
    {
        Note(window, window->windowTitle());
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window))
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                Note(w, label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                Note(w, button->text());
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                Note(w, edit->text() + QLatin1Char(' ') + edit->placeholderText());
            else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < combo->count(); ++i)
                    Note(w, combo->itemText(i));
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                QAbstractItemModel* model = view->model();
                const QModelIndex root = view->rootIndex();
                for (int c = 0; c < model->columnCount(root); ++c)
                    Note(w, model->headerData(c, Qt::Horizontal).toString());
                for (int r = 0; r < std::min(model->rowCount(root), 50); ++r) {
                    for (int c = 0; c < model->columnCount(root); ++c)
                        Note(w, model->index(r, c, root).data().toString());
                }
            }
            for (QAction* action : w->actions())
                Note(w, action->text());
        }
    }
    void Note(QWidget* widget, const QString& text)
    {
        if (!text.trimmed().isEmpty())
            FTexts << widget->metaObject()->className() + QStringLiteral(": ") + text;
    }

    QStringList FTexts;
};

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
        Shown.ReadShownWindows();
        EXPECT_TRUE(Shown.English().isEmpty()) << "English in the window: " << Shown.English().join(" / ").toStdString();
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
    // The window on the report at its design size, the report open.
    TfViewRel& OpenAtDesignSize(const TTempFile& report)
    {
        MakeWith(report);
        Window->resize(750, 448);
        QCoreApplication::processEvents();
        EXPECT_TRUE(Window->Preview().Started());
        return *Window;
    }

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
    TShownTexts Shown;
    TScopedScriptedUI UI;
    TApplicationHelp Help;
    std::unique_ptr<TfViewRel> Window;
    std::vector<THelpCall> HelpCalls;
    int Drawings = 0;

private:
    std::optional<TScopedHtmlHelp> FHelp;
};
