#include "viewer/route_help_command.h"

#include <utility>

using namespace HelpCommands;

namespace {

bool ShowHelpWindow(const std::string& helpFile, int command, uint32_t data);

THtmlHelpFunction& Installed()
{
    static THtmlHelpFunction function = ShowHelpWindow;
    return function;
}

bool ShowHelpWindow(const std::string& helpFile, int command, uint32_t data)
{
    (void)helpFile;
    (void)command;
    (void)data;
    return false;
}

} // namespace

THtmlHelpFunction SetHtmlHelpFunction(THtmlHelpFunction function)
{
    if (!function)
        function = ShowHelpWindow;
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
