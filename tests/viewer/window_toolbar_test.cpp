// The window's toolbar and status bar: hints as tooltips that leave the
// panels alone, the page panel as wide as the report's widest count, and
// the overflow menu of a narrow window.
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QStatusBar>

#include "viewer/help/help_file.h"
#include "window_fixture.h"

namespace {

// Nothing found here is kept between calls, so after a test makes a second window these lookups
// search the new one. The window must exist before any of them is called.
class WindowToolbarTest : public WindowTest {
protected:
    QWidget* Toolbar() { return Child<QWidget>("pnlsbtn"); }
    QLabel* PagePanel() { return Child<QLabel>("sbStatusPanel0"); }
    // Lists hidden buttons too, since findChildren pays no heed to visibility; callers check
    // isVisible() themselves. The overflow button is a direct child like the others and has to be
    // left out by name.
    std::vector<QToolButton*> Buttons()
    {
        std::vector<QToolButton*> buttons;
        for (QToolButton* b : Toolbar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->objectName() != QStringLiteral("sbtnOverflow"))
                buttons.push_back(b);
        return buttons;
    }
};

} // namespace

TEST_F(WindowToolbarTest, HintsAreTooltipsAndTheStatusPanelsStay)
{
    TTempFile report(NumberedPages(3));
    MakeWith(report);
    // An assertion that stops the test, because with no buttons found the loop below would pass
    // without checking anything.
    ASSERT_EQ(Buttons().size(), 14u);
    for (QToolButton* button : Buttons()) {
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        // The way Qt puts a hint into the status bar: an event of the
        // hovered widget that rises to the window.
        QStatusTipEvent tip(button->statusTip());
        // sendEvent delivers before it returns, so the panels can be checked straight away. Qt's
        // usual answer to a status tip is a temporary message, which hides the bar's ordinary
        // widgets.
        QCoreApplication::sendEvent(button, &tip);
        EXPECT_TRUE(PagePanel()->isVisible()) << button->objectName().toStdString();
        EXPECT_EQ(Status(), QStringLiteral("Página 1/3"));
    }
    for (QWidget* field : {static_cast<QWidget*>(GotoEdit()), static_cast<QWidget*>(Zoom())})
        EXPECT_TRUE(field->statusTip().isEmpty());
}

TEST_F(WindowToolbarTest, ThePagePanelFitsTheWidestCountAndStaysCentred)
{
    // One digit against five: 32767 is the largest int16_t. `wider` tells whether the panel must
    // pass 100 pixels.
    const struct {
        int16_t count;
        bool wider;
    } cases[] = {{3, false}, {32767, true}};
    for (const auto& c : cases) {
        TRelFile file = NumberedPages(2);
        // Only the header claims the large count; the file still holds two pages, so no 32767
        // pages need writing.
        file.Header.PageCount = c.count;
        TTempFile report(file);
        MakeWith(report);
        ASSERT_TRUE(Window->Preview().Started());
        const int count = Window->Preview().GetPageCount();
        // The widest count the report can show: all its digits the widest.
        const QString widest = QStringLiteral("Página %1/%2").arg(QString(QString::number(count).size(), '8'),
                                                                 QString::number(count));
        // A count of 32767 measures "Página 88888/32767", a count of 3 "Página 8/3". The frame
        // takes its width on both sides, hence twice.
        const int needed = PagePanel()->fontMetrics().horizontalAdvance(widest) + 2 * PagePanel()->frameWidth();
        EXPECT_GE(PagePanel()->width(), needed) << count;
        // Checked in both directions, so a panel that is wide whatever the count fails the first
        // case.
        EXPECT_EQ(PagePanel()->width() > 100, c.wider) << count;
        EXPECT_TRUE(PagePanel()->alignment() & Qt::AlignHCenter);
    }
}

TEST_F(WindowToolbarTest, ANarrowWindowKeepsEveryCommandInTheOverflowMenu)
{
    TTempFile report(NumberedPages(3));
    MakeWith(report);
    auto* overflow = Button("sbtnOverflow");
    Window->resize(900, 448);
    // The toolbar's new width may arrive only once events have run, so each resize is followed by
    // a wait for its result.
    ASSERT_TRUE(WaitUntil([&] { return Toolbar()->width() >= 650; }));
    EXPECT_FALSE(overflow->isVisible());
    for (QToolButton* button : Buttons())
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();

    Window->resize(420, 448);
    ASSERT_TRUE(WaitUntil([&] { return Toolbar()->width() < 450; }));
    EXPECT_TRUE(overflow->isVisible());
    EXPECT_LE(overflow->geometry().right(), Toolbar()->width());
    // One button that must go and one that must stay, so hiding all of them or none fails.
    EXPECT_FALSE(Button("sbtnWholePage")->isVisible());
    EXPECT_TRUE(Button("sbtnOpen")->isVisible());
    // Every control hidden has its entry, and an entry runs its command.
    QMenu* menu = overflow->menu();
    // Emitted by hand so that whatever fills the menu on this signal runs without a popup opening.
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    for (QToolButton* button : Buttons()) {
        if (!button->isVisible())
            EXPECT_TRUE(entries.contains(button->toolTip())) << button->toolTip().toStdString();
    }
    // Checked by itself, as the loop above covers only the tool buttons that Buttons() lists.
    EXPECT_TRUE(entries.contains(QStringLiteral("Zoom")));
    for (QAction* action : menu->actions()) {
        if (action->text() == Button("sbtnWholePage")->toolTip())
            action->trigger();
    }
    EXPECT_NEAR(ZoomFactor(), Window->Preview().WholePageZoom(), 1e-6);

    Window->resize(900, 448);
    ASSERT_TRUE(WaitUntil([&] { return !overflow->isVisible(); }));
    EXPECT_TRUE(Button("sbtnWholePage")->isVisible());
    EXPECT_TRUE(UI->Errors.empty());
}

// The compiled help's topics, as text: every hint of the toolbar and every
// key the window answers must be found there.
TEST_F(WindowToolbarTest, TheHelpNamesEveryHintAndEveryKey)
{
    Make();
    THelpFile help(ORVEL_HELP_CHM);
    QString text;
    // The topic names come from the source folder, so a page left out of the compiled help fails
    // the Contains check.
    const QStringList topics =
        QDir(QStringLiteral(ORVEL_SOURCE_DIR "/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(topics.size(), 10);
    for (const QString& topic : topics) {
        ASSERT_TRUE(help.Contains("/" + topic.toStdString())) << topic.toStdString();
        text += QString::fromStdString(help.Read("/" + topic.toStdString())) + QLatin1Char(' ');
    }
    // Each tag becomes a space, so words on either side of it do not run together. Tags go before
    // the entities are decoded, or a literal "&lt;b&gt;" would be removed as a tag.
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // Decoded last: "&amp;lt;" must end as the text "&lt;" and not as "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text = text.simplified();

    QStringList missing;
    // Collects what is missing instead of failing at once, so one run names every gap.
    const auto need = [&](const QString& phrase) {
        if (!text.contains(phrase.trimmed()))
            missing << phrase;
    };
    // A hint "Name (Key)" is looked for as its name and its key.
    const QRegularExpression hintKey(QStringLiteral("^(.*) \\((.*)\\)$"));
    QStringList hints;
    for (QWidget* control : Toolbar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        hints << control->toolTip();
    // Controls without a tooltip give empty strings, which any text contains; they would only
    // swell the count checked next.
    hints.removeAll(QString());
    ASSERT_GE(hints.size(), 16);
    for (const QString& hint : hints) {
        const QRegularExpressionMatch m = hintKey.match(hint);
        // "Open (Ctrl+O)" would be looked for as "Open" and "Ctrl+O", which may stand apart in the
        // help.
        if (m.hasMatch()) {
            need(m.captured(1));
            need(m.captured(2));
        } else {
            need(hint);
        }
    }
    for (QShortcut* shortcut : Window->findChildren<QShortcut*>()) {
        // PortableText spells keys the same on every platform and in every language, so the help
        // can be compared with it.
        for (const QKeySequence& keys : shortcut->keys())
            need(keys.toString(QKeySequence::PortableText));
    }
    for (QAction* action : Window->findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts())
            need(keys.toString(QKeySequence::PortableText));
    }
    // The keys the page itself takes.
    for (const char* key : {"PgUp", "PgDown", "Up", "Down", "Left", "Right", "Home", "End", "Esc", "Space",
                            "Shift+Space"})
        need(QString::fromLatin1(key));
    EXPECT_TRUE(missing.isEmpty()) << "not in the help: " << missing.join(QStringLiteral(", ")).toStdString();
}
