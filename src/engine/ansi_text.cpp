/*
 * Encodes UTF-32 text through the system ANSI code page's encoder.
 */
#include "engine/ansi_text.h"

#include "platform/text/code_page.h"

std::string UnicodeToAnsi(const std::u32string& text)
{
    return TCodePage::Get(TCodePage::SystemAnsi()).Encode(text);
}
