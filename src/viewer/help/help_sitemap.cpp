/*
 * Reads the loose HTML of a help sitemap into a tree of entries. Parse jumps from one '<' to the
 * next and ignores the text between tags; ReadTag splits each tag, and the list and object tags
 * drive a stack of open lists and one entry being built. An entry joins the innermost list when
 * its object closes. Captions and paths pass through DecodeText, and paths are then normalized so
 * they can be looked up in the archive.
 */
#include "viewer/help/help_sitemap.h"

#include <cctype>
#include <string>

#include "platform/text/code_page.h"
#include "viewer/help/help_path.h"

namespace {

std::string Lower(std::string_view text)
{
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that
    // plain char may hold for non-ASCII bytes.
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void AppendUtf8(std::string& out, char32_t code)
{
    // Zero, surrogates and values past the Unicode range have no valid place in the output, so
    // they become the replacement character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For U+00E9 the two bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Tells the two encodings apart by the shape of the byte sequences. Plain ASCII passes; a
// Windows-1252 0xE9 followed by a letter fails, because 0xE9 announces three bytes and the letter
// is not a continuation byte.
bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Refuses a stray continuation byte, and a sequence cut off by the end of the text before
        // its missing bytes are read.
        if (len == 0 || i + len > text.size())
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

// The text in UTF-8, with the character references of HTML replaced.
std::string DecodeText(std::string_view raw, bool utf8)
{
    // The bytes become UTF-8 before references are replaced, so that both kinds of character end
    // up in one encoding. Windows-1252 has no characters outside the basic plane, so each UTF-16
    // unit can be converted by itself.
    std::string text;
    if (utf8) {
        text = raw;
    } else {
        for (char16_t c : TCodePage::Get(1252).ToUtf16(raw))
            AppendUtf8(text, c);
    }
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t semi = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // A ';' more than ten characters away does not belong to this '&', which is then plain
        // text. The longest valid numeric forms, such as "&#x10FFFF;", fit within the limit.
        if (semi == std::string::npos || semi - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name == "amp") code = '&';
        else if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        else if (name == "nbsp") code = 0xA0;
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            // Checking the digits first keeps std::stoul from throwing: the text is numeric, and
            // seven digits, even hexadecimal, fit in 32 bits. Values too large for Unicode are
            // replaced in AppendUtf8.
            if (!digits.empty() && digits.size() <= 7 &&
                digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                    std::string::npos)
                code = static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
        }
        // Unknown names and "&#0;" are left as written, starting with the '&' itself.
        if (code == 0) {
            out += text[i];
            continue;
        }
        AppendUtf8(out, code);
        // The loop continues after the ';' and does not look at its output again, so "&amp;lt;"
        // yields "&lt;" and not "<".
        i = semi;
    }
    return out;
}

struct TTag {
    std::string Name;  // lower case, "/ul" for an end tag
    std::string Type, ParamName, Value;  // attributes that matter here
};

// Reads the tag starting at html[pos] == '<'; pos moves past its '>'.
TTag ReadTag(std::string_view html, size_t& pos)
{
    TTag tag;
    size_t i = pos + 1;
    const size_t end = html.find('>', i);
    const size_t stop = end == std::string_view::npos ? html.size() : end;
    // Set before the attributes are read, so the caller moves forward whatever the tag holds; an
    // unclosed tag takes the rest of the text.
    pos = end == std::string_view::npos ? html.size() : end + 1;
    size_t start = i;
    while (i < stop && !std::isspace(static_cast<unsigned char>(html[i])) && html[i] != '/')
        ++i;
    // The name scan stops at '/', which turns "br/" into "br". An end tag starts with the slash,
    // so it is scanned again with the slash kept, giving "/ul".
    if (i == start && i < stop && html[i] == '/') {
        ++i;
        while (i < stop && !std::isspace(static_cast<unsigned char>(html[i])))
            ++i;
    }
    tag.Name = Lower(html.substr(start, i - start));
    while (i < stop) {
        while (i < stop && (std::isspace(static_cast<unsigned char>(html[i])) || html[i] == '/'))
            ++i;
        start = i;
        while (i < stop && html[i] != '=' && !std::isspace(static_cast<unsigned char>(html[i])))
            ++i;
        const std::string attr = Lower(html.substr(start, i - start));
        while (i < stop && std::isspace(static_cast<unsigned char>(html[i])))
            ++i;
        std::string_view value;
        if (i < stop && html[i] == '=') {
            ++i;
            while (i < stop && std::isspace(static_cast<unsigned char>(html[i])))
                ++i;
            if (i < stop && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // The search is limited to this tag, so a missing closing quote makes the value
                // run to the tag's end and not into later markup.
                const size_t close = html.substr(0, stop).find(quote, i);
                const size_t valueEnd = close == std::string_view::npos ? stop : close;
                value = html.substr(i, valueEnd - i);
                i = valueEnd + 1;
            } else {
                start = i;
                while (i < stop && !std::isspace(static_cast<unsigned char>(html[i])))
                    ++i;
                value = html.substr(start, i - start);
            }
        } else if (attr.empty()) {
            // Reached when only blanks or slashes were left and i is already at stop; the step
            // ends the loop.
            ++i;
        }
        // Types and parameter names are lowered for comparison, while Value keeps its case because
        // it is a caption or a path.
        if (attr == "type") tag.Type = Lower(value);
        else if (attr == "name") tag.ParamName = Lower(value);
        else if (attr == "value") tag.Value = value;
    }
    return tag;
}

} // namespace

std::vector<THelpTocEntry> THelpSitemap::Parse(std::string_view html)
{
    // Decided once for the whole text, so captions and paths are all decoded the same way.
    const bool utf8 = IsUtf8(html);
    std::vector<THelpTocEntry> root;
    // Lists being filled, outermost first; a list deeper in the stack is
    // the Children of the last entry of the one above it, and only the top
    // one grows, so the pointers stay valid.
    std::vector<std::vector<THelpTocEntry>*> lists{&root};
    // True when the innermost list has a last entry that a following <ul> can nest under.
    bool addedSincePush = false;
    size_t entries = 0;
    bool inObject = false;
    THelpTocEntry current;

    size_t pos = html.find('<');
    while (pos != std::string_view::npos && pos < html.size()) {
        // Comments are skipped whole so that tags inside them do not count; an unclosed one ends
        // the reading.
        if (html.substr(pos, 4) == "<!--") {
            const size_t close = html.find("-->", pos + 4);
            pos = close == std::string_view::npos ? html.size() : close + 3;
        } else {
            const TTag tag = ReadTag(html, pos);
            if (tag.Name == "ul") {
                // In "<ul>A<ul>B</ul>C</ul>" the first <ul> has no entry to nest under and pushes
                // root again, the second pushes A's Children, and C returns to root. Pushing the
                // same list again, also past MaxDepth, keeps each </ul> matched with a push.
                if (addedSincePush && lists.size() <= MaxDepth)
                    lists.push_back(&lists.back()->back().Children);
                else
                    lists.push_back(lists.back());
                addedSincePush = false;
            } else if (tag.Name == "/ul") {
                // The root list stays on the stack, so a surplus </ul> is harmless and
                // lists.back() remains valid.
                if (lists.size() > 1)
                    lists.pop_back();
                addedSincePush = !lists.back()->empty();
            } else if (tag.Name == "object") {
                // Parameters of objects of other types are ignored, and resetting the entry keeps
                // values of an unfinished object out of the next one.
                inObject = tag.Type == "text/sitemap";
                current = {};
            } else if (tag.Name == "param" && inObject) {
                // The first non-empty Name and Local win; later ones in the same object are
                // ignored.
                if (tag.ParamName == "name" && current.Name.empty())
                    current.Name = DecodeText(tag.Value, utf8);
                else if (tag.ParamName == "local" && current.Local.empty())
                    current.Local = THelpPath::Normalize(DecodeText(tag.Value, utf8));
            } else if (tag.Name == "/object" && inObject) {
                inObject = false;
                // A caption without a page is kept as a heading, and an object with neither is
                // dropped. Past MaxEntries the tags are still read, but nothing more is added.
                if (entries < MaxEntries && (!current.Name.empty() || !current.Local.empty())) {
                    lists.back()->push_back(std::move(current));
                    addedSincePush = true;
                    ++entries;
                }
            }
        }
        pos = html.find('<', pos);
    }
    return root;
}
