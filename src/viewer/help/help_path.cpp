/*
 * Turns links as written in help topics into canonical internal paths, the form in which files are
 * looked up. Resolve first turns away links to other schemes, then strips the help file's own
 * scheme, cuts the fragment and query, decodes escapes and folds the path segment by segment onto
 * the base folder. An empty result means that the link names no topic inside the file. The
 * functions keep no state between calls.
 */
#include "viewer/help/help_path.h"

#include <cctype>
#include <vector>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The part of a link naming a file inside this help file's own forms, or
// the link itself.
std::string_view StripHelpScheme(std::string_view link)
{
    // "ms-its:x.chm::/a.html" gives "/a.html". Without "::" the result is an empty view, which
    // Resolve turns into an empty path.
    if (StartsWithNoCase(link, "ms-its:") || StartsWithNoCase(link, "mk:@msitstore:") ||
        StartsWithNoCase(link, "its:")) {
        const size_t sep = link.find("::");
        return sep == std::string_view::npos ? std::string_view() : link.substr(sep + 2);
    }
    return link;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass, so decoded bytes are not examined again: "%2541" becomes "%41", not "A". A
// '%' without two hex digits after it is kept as text.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // For "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space.
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i] == '\\' ? '/' : text[i];
    }
    return out;
}

} // namespace

bool THelpPath::IsExternal(std::string_view link)
{
    // A view that differs from the link means a scheme of the help file's own was stripped, so the
    // link is internal even though it has a colon.
    const std::string_view inner = StripHelpScheme(link);
    if (inner.data() != link.data() || inner.size() != link.size())
        return false;
    // A scheme is letters, digits, '+', '-' or '.' before a ':', at least two
    // characters long so that a drive letter is not taken for one.
    size_t i = 0;
    while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) ||
                               link[i] == '+' || link[i] == '-' || link[i] == '.'))
        ++i;
    // "http:" stops at i = 4 on the colon and counts as external; "C:" stops at 1 and "topic.html"
    // finds no colon, so neither does.
    return i >= 2 && i < link.size() && link[i] == ':' &&
           std::isalpha(static_cast<unsigned char>(link[0]));
}

std::string THelpPath::Fragment(std::string_view link)
{
    const size_t hash = link.find('#');
    return hash == std::string_view::npos ? std::string() : std::string(link.substr(hash + 1));
}

// With base "/dir/a.html", the link "../img/b.html#x" loses "#x", starts from the parts {dir},
// drops dir at ".." and gives "/img/b.html".
std::string THelpPath::Resolve(std::string_view basePath, std::string_view link)
{
    if (IsExternal(link))
        return {};
    std::string_view target = StripHelpScheme(link);
    // Cut before decoding, so that an escaped "%23" stays a '#' in the file name instead of
    // starting a fragment.
    target = target.substr(0, target.find_first_of("#?"));
    const std::string path = Unescape(target);
    // A link that is only a fragment, such as "#top", ends here with an empty result.
    if (path.empty())
        return {};

    std::vector<std::string> parts;
    auto push = [&parts](std::string_view text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('/', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view part = text.substr(start, end - start);
            if (part == "..") {
                // At the root there is nothing to remove, so extra ".." segments are ignored and
                // the path cannot climb out.
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
    };
    // A relative link starts from the base topic's folder, which is the base without its last
    // segment; an absolute one ignores the base.
    if (path[0] != '/') {
        const std::string base = Unescape(basePath);
        const size_t slash = base.rfind('/');
        if (slash != std::string::npos)
            push(std::string_view(base).substr(0, slash));
    }
    // A trailing slash or "." names a folder, not a topic.
    if (path.back() == '/')
        return {};
    push(path);
    if (parts.empty())
        return {};
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out;
}
