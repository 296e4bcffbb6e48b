#pragma once
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// Numbers of the classic help-file commands that the application's help
// system issues.
namespace HelpCommands {
constexpr uint32_t HELP_CONTEXT = 1;
constexpr uint32_t HELP_QUIT = 2;
constexpr uint32_t HELP_CONTENTS = 3;
constexpr uint32_t HELP_CONTEXTPOPUP = 8;
constexpr uint32_t HELP_FORCEFILE = 9;
constexpr uint32_t HELP_FINDER = 11;
constexpr uint32_t HELP_KEY = 0x101;
constexpr uint32_t HELP_COMMAND = 0x102;
} // namespace HelpCommands

// Opens the HTML help file: at a context (HH_HELP_CONTEXT) or at its table
// of contents (HH_DISPLAY_TOC); HtmlHelp, the help window, by default.
using THtmlHelpFunction =
    std::function<bool(const std::string& helpFile, int command, uint32_t data)>;

// The HTML help function that RouteHelpCommand calls.
class THtmlHelpHook {
private:
    // Puts function in place (an empty one: HtmlHelp) and returns the one
    // it replaces. Only the scoped replacement of the tests, which record
    // the calls, changes it, so that none outlives its test.
    friend class TScopedHtmlHelp;
    static THtmlHelpFunction Exchange(THtmlHelpFunction function);
};

// Carries out a classic help command with the HTML help viewer: a context
// command (show, pop-up, finder) opens the file at the context, or at its
// table of contents when the context is 0; every other command does
// nothing. Always answers true; the window is not used.
bool RouteHelpCommand(QWidget* window, const std::string& helpFile, uint32_t command,
                      uintptr_t data);
