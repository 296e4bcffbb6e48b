/*
 * Runs message texts through a replaceable function pointer; a null pointer leaves them unchanged.
 */
#include "platform/base/message_hook.h"

namespace {
std::string IdentityText(const std::string& text) { return text; }
}

TMessageHook GMessageHook = &IdentityText;

std::string TransText(const std::string& text)
{
    return GMessageHook ? GMessageHook(text) : text;
}
