// The Qt UI services and the application object: message texts, the
// standard error box, translations and errors that escape an event handler.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include <QAbstractButton>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>

#include "platform/base/exceptions.h"
#include "support/report_fixtures.h"
#include "test_application.h"
#include "viewer/qt_ui_services.h"

namespace {

// Plays an event handler that fails: one user event throws a report error, the next event number
// throws an abort, and other events take the normal QObject path.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw EReportError("Invalid method call.  Report already printing.");
        if (e->type() == QEvent::User + 1)
            throw EAbort();
        return QObject::event(e);
    }
};

} // namespace

TEST(QtUIServices, TextsAreUtf8OrTheAnsiCodePageAndCarriageReturnsBreakLines)
{
    EXPECT_EQ(TQtUIServices::DisplayText("Arquivo de formato inválido."),
              QStringLiteral("Arquivo de formato inválido."));
    // A lone carriage return and a CR LF pair each become one line break, so "two\r\nthree" gains
    // no empty line.
    EXPECT_EQ(TQtUIServices::DisplayText("one\rtwo\r\nthree\nfour"),
              QStringLiteral("one\ntwo\nthree\nfour"));
    // "relatório" in the ANSI code page, as a report's own text gives it.
    EXPECT_EQ(TQtUIServices::DisplayText("relat\xf3rio"), QStringLiteral("relatório"));
}

TEST(QtUIServices, BoxesShowTheirTextAndAnswerWithTheButtonPressed)
{
    TestApplication();
    TQtUIServices ui;
    QString seen;
    const auto answer = [&seen](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [&seen, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    EXPECT_EQ(ui.MessageBox("Print to file?\rC:\\out.prn", "Confirm", TMsgIcon::Question,
                            TMsgButtons::YesNo),
              TMsgResult::No);
    EXPECT_EQ(seen, QStringLiteral("Confirmar|Print to file?\nC:\\out.prn"));
    // The engine's captions are the window's titles: in Portuguese.
    answer(QMessageBox::Ok);
    ui.MessageBox("No printers are defined, aborting print job.", "Error", TMsgIcon::Error, TMsgButtons::Ok);
    EXPECT_EQ(seen, QStringLiteral("Erro|No printers are defined, aborting print job."));

    answer(QMessageBox::Ok);
    ui.ShowError("Arquivo de formato inválido.");
    EXPECT_EQ(seen, QStringLiteral("Orvel REL Viewer|Arquivo de formato inválido."));
    EXPECT_EQ(ui.ScreenPixelsPerInch(), 96);
}

TEST(ViewerApplication, ErrorsEscapingAHandlerReachTheErrorBoxAndAbortsStaySilent)
{
    TestApplication();
    // Collects errors in a list instead of opening a modal box, which would wait for a click here.
    TScopedScriptedUI ui;
    Thrower target;
    QEvent report(QEvent::User);
    // The exception must not come out of sendEvent; the event just counts as not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &report));
    QEvent abort(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&target, &abort);
    // One entry after two throws shows that the abort added nothing.
    ASSERT_EQ(ui->Errors.size(), 1u);
    EXPECT_EQ(ui->Errors[0], "Invalid method call.  Report already printing.");
}

TEST(ViewerApplication, QtTextsArePortugueseWhenTheTranslationsAreInstalled)
{
    // TestApplication hands back an existing QApplication of whatever class, so the cast is
    // checked before use.
    auto* app = dynamic_cast<TViewerApplication*>(&TestApplication());
    ASSERT_NE(app, nullptr);
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm";
    if (!QFile::exists(qm))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    EXPECT_TRUE(app->TranslationsLoaded());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Orvel REL Viewer"));
}

// The system's reasons join the engine's English messages: they are given
// in English whatever the user's locale, which Qt took up at start-up
// (here C.UTF-8 from the environment), while dates follow Portuguese.
TEST(ViewerApplication, SystemReasonsAreEnglishAndDatesPortuguese)
{
    TestApplication();
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    EXPECT_STREQ(std::strerror(ENOENT), "No such file or directory");
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().monthName(1), QStringLiteral("janeiro"));
}
