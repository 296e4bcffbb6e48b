#include "viewer/help/html_help.h"

#include <QPointer>
#include <memory>

#include "platform/base/ui_services.h"
#include "viewer/help/help_file.h"
#include "viewer/help/help_file_error.h"
#include "viewer/help/help_window.h"

namespace {

// The one help window; it frees itself when the application ends through
// CloseHelpWindow, or is deleted by whoever quits first.
QPointer<THelpWindow> GHelpWindow;

void ShowHelpError(const std::string& helpFile, const std::string& reason)
{
    UI().MessageBox("Não foi possível abrir a ajuda: " + helpFile + ": " + reason, "Orvel REL Viewer",
                    TMsgIcon::Error, TMsgButtons::Ok);
}

// The window on the given file, made or remade when needed.
THelpWindow* WindowFor(const std::string& helpFile)
{
    if (GHelpWindow && GHelpWindow->FileName() == helpFile)
        return GHelpWindow;
    auto help = std::make_unique<THelpFile>(helpFile);
    CloseHelpWindow();
    GHelpWindow = new THelpWindow(std::move(help));
    return GHelpWindow;
}

} // namespace

bool HtmlHelp(const std::string& helpFile, int command, uint32_t data)
{
    if (command != HH_HELP_CONTEXT && command != HH_DISPLAY_TOC)
        return false;
    try {
        THelpWindow* window = WindowFor(helpFile);
        if (command == HH_HELP_CONTEXT)
            window->ShowContext(data);
        else
            window->ShowContents();
        return true;
    } catch (const EHelpFileError& e) {
        ShowHelpError(helpFile, e.what());
        return false;
    }
}

THelpWindow* CurrentHelpWindow()
{
    return GHelpWindow;
}

void CloseHelpWindow()
{
    delete GHelpWindow.data();
    GHelpWindow = nullptr;
}
