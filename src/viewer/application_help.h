#pragma once
#include <cstdint>
#include <string>

// The application's help system: it knows the help file and hands every
// help request to RouteHelpCommand.
class TApplicationHelp {
public:
    // Path of the help file; empty until the main window sets it.
    std::string HelpFile;

    // A classic help command with its data.
    bool HelpCommand(uint32_t command, uintptr_t data);
    // Shows the topic of a help context.
    bool HelpContext(uint32_t context);
};
