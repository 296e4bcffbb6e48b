#pragma once
#include <string>

// Unicode text in the system ANSI code page, the 8-bit encoding of report
// texts; a character the code page lacks becomes '?'.
std::string UnicodeToAnsi(const std::u32string& text);
