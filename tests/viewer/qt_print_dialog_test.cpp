/*
 * Checks that a print request survives the trip through a QPrinter and Qt's print dialog. ARequest
 * supplies the starting values. One test works on the printer and dialog helpers directly, and two
 * go through TQtPrintDialog::Run, where a zero-delay timer plays the user from inside the modal
 * loop. The placement test is plain arithmetic on rectangles, while the others need a QApplication
 * and skip themselves when the process holds only a plain GUI one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "viewer/qt_print_dialog.h"

namespace {

// The print dialog is a widget: it needs a widget application, made here
// before any test can make a plain GUI one.
class TWidgetsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Qt allows one application object per process, so one that already exists is kept,
        // whatever its class.
        if (!QCoreApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for its whole life, so these
            // are static rather than locals of SetUp.
            static int argc = 1;
            static char name[] = "test_viewer";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

[[maybe_unused]] testing::Environment* const GWidgetsEnvironment =
    testing::AddGlobalTestEnvironment(new TWidgetsEnvironment);

// The cast gives null both when there is no application and when it is a QGuiApplication without
// widget support.
bool HaveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Every value differs from a likely default, so a field dropped on the way shows up: pages 2 to 7
// of 12, three copies, landscape. The sheet is 8.5 by 11 inches given in millimetres.
TPrintDialogRequest ARequest()
{
    TPrintDialogRequest request;
    request.AllowPages = true;
    request.MinPage = 1;
    request.MaxPage = 12;
    request.FromPage = 2;
    request.ToPage = 7;
    request.Pages = TPrintPages::Range;
    request.Copies = 3;
    request.Collate = true;
    TPrintSetup setup;
    setup.Landscape = true;
    setup.PaperWidthMm = 215.9;
    setup.PaperLengthMm = 279.4;
    request.Setup = setup;
    return request;
}

// Texts of every combo box entry in the dialog.
QStringList ComboTexts(QWidget& dialog)
{
    QStringList texts;
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    }
    return texts;
}

} // namespace

TEST(QtPrintDialog, IsPlacedCentredAcrossAndAThirdDown)
{
    struct Case {
        QRect screen;
        QSize dialog;
        QPoint expected;
    };
    // Across, half the spare width: (1920 - 600) / 2 = 660. Down, a third of the spare height:
    // (1080 - 400) / 3 = 226. The second screen starts at x 1920, which is added to (1280 - 501) /
    // 2 = 389. For the oversized dialog, -81 / 2 and -121 / 3 both give -40.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(600, 400), QPoint(660, 226)},
        {QRect(1920, 0, 1280, 1024), QSize(501, 301), QPoint(1920 + 389, 241)},
        // Larger than the screen: the division truncates toward zero.
        {QRect(0, 0, 1920, 1080), QSize(2001, 1201), QPoint(-40, -40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQtPrintDialog::Placement(c.screen, c.dialog), c.expected) << c.dialog.width();
}

TEST(QtPrintDialog, SetUpAndReadBackCarryRangeCopiesCollationAndSheet)
{
    if (!HaveWidgets())
        GTEST_SKIP() << "no widget application in this process";
    const TPrintDialogRequest request = ARequest();
    QPrinter printer;
    TQtPrintDialog::SetUpPrinter(printer, request);
    QPrintDialog dialog(&printer);
    TQtPrintDialog::SetUpDialog(dialog, request);
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_EQ(dialog.maxPage(), 12);

    // Starts empty rather than as a copy of the request, so what is checked below can only have
    // come from the printer and the dialog.
    TPrintDialogRequest back;
    TQtPrintDialog::ReadBack(printer, dialog, back);
    EXPECT_EQ(back.Pages, TPrintPages::Range);
    EXPECT_EQ(back.FromPage, 2);
    EXPECT_EQ(back.ToPage, 7);
    EXPECT_EQ(back.Copies, 3);
    EXPECT_TRUE(back.Collate);
    ASSERT_TRUE(back.Setup.has_value());
    EXPECT_TRUE(back.Setup->Landscape);
    // Half a millimetre of slack allows for rounding when the size is converted between units.
    EXPECT_NEAR(back.Setup->PaperWidthMm, 215.9, 0.5);
    EXPECT_NEAR(back.Setup->PaperLengthMm, 279.4, 0.5);
    EXPECT_EQ(back.Setup->Copies, 3);

    // The same dialog is set up twice more: the file option has to be switched on by AllowFile,
    // then cleared again by FileDisabled, which wins over it.
    TPrintDialogRequest withFile = request;
    withFile.AllowFile = true;
    TQtPrintDialog::SetUpDialog(dialog, withFile);
    EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    withFile.FileDisabled = true;
    TQtPrintDialog::SetUpDialog(dialog, withFile);
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
}

TEST(QtPrintDialog, ShownInPlaceWithoutAFilePrinterAndConfirmedReadsBack)
{
    if (!HaveWidgets())
        GTEST_SKIP() << "no widget application in this process";
    for (const bool allowFile : {false, true}) {
        TPrintDialogRequest request = ARequest();
        request.AllowFile = allowFile;
        QPoint shownAt, expected;
        QStringList entries;
        // Run blocks until the dialog closes, so the timer is queued first and fires once the
        // dialog's own event loop runs. The locals captured by reference outlive it because Run
        // returns later.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            // Position, frame size and entries are taken while the dialog is up, and compared only
            // after Run has returned.
            shownAt = dialog->pos();
            expected = TQtPrintDialog::Placement(dialog->screen()->geometry(), dialog->frameGeometry().size());
            entries = ComboTexts(*dialog);
            qobject_cast<QDialog*>(dialog)->accept();
        });
        ASSERT_TRUE(TQtPrintDialog::Run(request));
        EXPECT_EQ(shownAt, expected);
        // A PDF entry has to be present exactly when file output is allowed; the joined list is
        // printed on a mismatch.
        EXPECT_EQ(entries.filter("PDF").isEmpty(), !allowFile) << entries.join(", ").toStdString();
        EXPECT_EQ(request.Pages, TPrintPages::Range);
        EXPECT_EQ(request.FromPage, 2);
        EXPECT_EQ(request.ToPage, 7);
        EXPECT_EQ(request.Copies, 3);
    }
}

// The dialog's own page field and reverse box, as a user fills them: a set
// of pages stays a set and the order is carried back.
TEST(QtPrintDialog, APageSetAndTheReverseOrderAreReadBack)
{
    if (!HaveWidgets())
        GTEST_SKIP() << "no widget application in this process";
    TPrintDialogRequest request = ARequest();
    request.MaxPage = 9999;
    bool filled = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // These object names belong to Qt's own dialog. If one is not found, filled stays false
        // but the dialog is still accepted, so Run returns and the test fails with a message
        // instead of hanging.
        auto* pages = dialog->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        auto* reverse = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
        if (pages && field && reverse) {
            pages->setChecked(true);
            field->setText(QStringLiteral("2,4"));
            reverse->setChecked(true);
            filled = true;
        }
        qobject_cast<QDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(TQtPrintDialog::Run(request));
    ASSERT_TRUE(filled) << "the dialog has no page field or reverse box";
    EXPECT_EQ(request.Pages, TPrintPages::Range);
    // PageSet holds the exact choice; FromPage and ToPage only give its outer bounds, so 2 to 4
    // here includes page 3, which is not in the set.
    EXPECT_EQ(request.PageSet, "2,4");
    EXPECT_EQ(request.FromPage, 2);
    EXPECT_EQ(request.ToPage, 4);
    EXPECT_TRUE(request.Reverse);
}
