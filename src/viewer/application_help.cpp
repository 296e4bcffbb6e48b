/*
 * Turns a help context into a HELP_CONTEXT command and passes commands with the current HelpFile
 * to RouteHelpCommand.
 */
#include "viewer/application_help.h"

#include "viewer/route_help_command.h"

bool TApplicationHelp::HelpCommand(uint32_t command, uintptr_t data)
{
    return RouteHelpCommand(nullptr, HelpFile, command, data);
}

bool TApplicationHelp::HelpContext(uint32_t context)
{
    return HelpCommand(HelpCommands::HELP_CONTEXT, context);
}
