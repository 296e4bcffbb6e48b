#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The context map of a compiled help file: context numbers to internal
// topic paths. It is stored in two internal files: "#IVB", a byte count
// followed by pairs of (context number, offset into "#STRINGS"), and
// "#STRINGS", zero-terminated topic names.
class THelpContextMap {
public:
    // Reads the map; entries that lead outside either table are skipped.
    // A name may be the path the compiler saw on its own disk ("/build/help/
    // topic.html"): the topic is the longest tail of it that names a file in
    // the help file, which exists() answers.
    template <typename Exists>
    static THelpContextMap Parse(std::string_view ivb, std::string_view strings, Exists exists);

    // The internal path of a context, or empty when the map lacks it.
    std::string TopicOf(uint32_t context) const;
    size_t Size() const { return FTopics.size(); }

private:
    static std::map<uint32_t, std::string> ReadNames(std::string_view ivb, std::string_view strings);
    std::map<uint32_t, std::string> FTopics;
};

template <typename Exists>
THelpContextMap THelpContextMap::Parse(std::string_view ivb, std::string_view strings, Exists exists)
{
    THelpContextMap map;
    for (const auto& [context, name] : ReadNames(ivb, strings)) {
        // Try "/a/b/c.html", then "/b/c.html", then "/c.html".
        size_t from = 0;
        while (from != std::string::npos) {
            const std::string tail = name.substr(from);
            if (exists(tail)) {
                map.FTopics[context] = tail;
                break;
            }
            from = name.find('/', from + 1);
        }
    }
    return map;
}
