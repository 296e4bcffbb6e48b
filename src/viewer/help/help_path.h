#pragma once
#include <string>
#include <string_view>

// Paths inside a compiled help file. Internal paths are absolute and use
// forward slashes: "/dir/topic.html".
class THelpPath {
public:
    // The internal path of a link found in the topic at basePath: relative
    // links are taken from the topic's folder, "." and ".." are resolved
    // (never above the root), backslashes become slashes, %XX escapes are
    // decoded, the fragment and query are dropped, and the "ms-its:" and
    // "mk:@MSITStore:" forms name the part after "::". Empty when the link
    // leads out of the file (another scheme such as http: or mailto:) or
    // names nothing.
    static std::string Resolve(std::string_view basePath, std::string_view link);

    // The fragment of a link without its "#", or empty.
    static std::string Fragment(std::string_view link);

    // An already absolute internal path made canonical (as Resolve with the
    // root as base).
    static std::string Normalize(std::string_view path) { return Resolve("/", path); }

    // True when a link names another scheme than the help file's own.
    static bool IsExternal(std::string_view link);
};
