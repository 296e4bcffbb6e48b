/*
 * Carries out the engine's requests for user interaction with Qt. Texts arrive as byte strings and
 * are decoded by DisplayText, while icons, buttons and answers are mapped between the engine's
 * enums and Qt's. The boxes block until they are closed. Busy cursors stack up in QApplication, so
 * a push stays in force until its matching pop.
 */
#include "viewer/qt_ui_services.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <cmath>

#include "platform/text/code_page.h"
#include "viewer/qt_print_dialog.h"

namespace {

// No window of the program is active while another application is in front; an open modal dialog
// then still serves as the parent. A null result gives a box without a parent.
QWidget* DialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// Closing a box with Esc makes Qt report its escape button, so it counts as Cancel or No where the
// box has one. The default covers Ok.
TMsgResult Result(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    default: return TMsgResult::Ok;
    }
}

// The window's titles are Portuguese: the engine's English captions are
// given in the window's language, an empty one is the program's name.
QString Caption(const std::string& caption)
{
    static const struct {
        const char* English;
        const char* Portuguese;
    } captions[] = {{"Error", "Erro"}, {"Confirm", "Confirmar"}, {"Warning", "Aviso"}, {"Information", "Informação"}};
    // The match is exact, case included: "Error" becomes "Erro", while "error" is shown as it
    // came.
    for (const auto& c : captions) {
        if (caption == c.English)
            return QString::fromUtf8(c.Portuguese);
    }
    if (caption.empty())
        return QGuiApplication::applicationDisplayName();
    return TQtUIServices::DisplayText(caption);
}

} // namespace

QString TQtUIServices::DisplayText(const std::string& text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString shown = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    // One malformed sequence sends the whole text through the ANSI code page, never just a part of
    // it. The bytes 61 E7 E3 6F are not valid UTF-8, but in code page 1252 they read "ação".
    if (utf8.hasError()) {
        const std::u16string wide = TCodePage::Get(TCodePage::SystemAnsi()).ToUtf16(text);
        shown = QString::fromStdU16String(wide);
    }
    // The pair is replaced first; otherwise each "\r\n" would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QChar(u'\r'), QChar(u'\n'));
    return shown;
}

TMsgResult TQtUIServices::MessageBox(const std::string& text, const std::string& caption,
                                     TMsgIcon icon, TMsgButtons buttons)
{
    QMessageBox box(BoxIcon(icon), Caption(caption), DisplayText(text), BoxButtons(buttons),
                    DialogParent());
    return Result(box.exec());
}

void TQtUIServices::ShowError(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                    DisplayText(message), QMessageBox::Ok, DialogParent());
    box.exec();
}

void TQtUIServices::PushBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtUIServices::PopCursor()
{
    QApplication::restoreOverrideCursor();
}

void TQtUIServices::ProcessMessages()
{
    // Event handlers run before this returns, so callers must be ready for the program's state to
    // change under them.
    QCoreApplication::processEvents();
}

int TQtUIServices::ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    const double dpi = screen->logicalDotsPerInchY();
    // A resolution of 143.6 gives 144; one that is below 1 or not finite falls back to 96, as a
    // missing screen does.
    return std::isfinite(dpi) && dpi >= 1 ? int(std::lround(dpi)) : 96;
}

bool TQtUIServices::RunPrintDialog(TPrintDialogRequest& request)
{
    return TQtPrintDialog::Run(request);
}
