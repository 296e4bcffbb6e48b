/*
 * Sends classic help commands to one replaceable help function, which is HtmlHelp until Exchange
 * puts another in its place.
 */
#include "viewer/route_help_command.h"

#include <utility>

#include "viewer/help/html_help.h"

using namespace HelpCommands;

namespace {

// Created on first use and then shared by Exchange and RouteHelpCommand.
THtmlHelpFunction& Installed()
{
    static THtmlHelpFunction function = HtmlHelp;
    return function;
}

} // namespace

THtmlHelpFunction THtmlHelpHook::Exchange(THtmlHelpFunction function)
{
    if (!function)
        function = HtmlHelp;
    // After the swap the parameter holds the former function, which the caller needs to restore
    // it.
    std::swap(Installed(), function);
    return function;
}

bool RouteHelpCommand(QWidget* window, const std::string& helpFile, uint32_t command,
                      uintptr_t data)
{
    (void)window;
    if (command == HELP_CONTEXT || command == HELP_CONTEXTPOPUP || command == HELP_FINDER) {
        if (data != 0)
            Installed()(helpFile, HH_HELP_CONTEXT, uint32_t(data));
        else
            Installed()(helpFile, HH_DISPLAY_TOC, 0);
    }
    return true;
}
