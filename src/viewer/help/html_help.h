#pragma once
#include <cstdint>
#include <string>

class THelpWindow;

// Commands of the help viewer entry point, by their classic numbers.
constexpr int HH_DISPLAY_TOC = 1;     // the table of contents (data unused)
constexpr int HH_HELP_CONTEXT = 15;   // the topic of a context number (data)

// Opens the help file in the help window: at the topic of a context or at
// its table of contents. The one window is made on the first request and
// raised on later ones; a request for another file reopens it on that file.
// A missing or damaged file, or an unknown context, shows "Não foi possível
// abrir a ajuda: <file>: <reason>" in an error box and answers false, as do
// other commands, which do nothing.
bool HtmlHelp(const std::string& helpFile, int command, uint32_t data);

// The help window, once a request has made it (tests); null before.
THelpWindow* CurrentHelpWindow();
// Closes and frees the help window (tests, and the end of the program).
void CloseHelpWindow();
