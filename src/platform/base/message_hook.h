#pragma once
#include <string>

// Every engine error and status text passes through this replaceable
// translation function before it is raised or shown. By default it returns
// the text unchanged; nothing in the program replaces it.
using TMessageHook = std::string (*)(const std::string& text);

extern TMessageHook GMessageHook;

// Passes a text through the hook.
std::string TransText(const std::string& text);
