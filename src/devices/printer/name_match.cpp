/*
 * Folds names to upper case byte by byte to compare them, and scans device lists from the front,
 * so the first match wins.
 */
#include "devices/printer/name_match.h"

#include <algorithm>
#include <cctype>

std::string Upper(std::string text)
{
    // toupper is undefined for negative char values, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

int32_t FindEntry(const TDeviceList& list, const std::string& name, bool exact)
{
    const std::string wanted = Upper(name);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& entry = list[i].Name;
        // When not exact, an empty name matches the first entry.
        if (exact ? entry == name : Upper(entry).find(wanted) != std::string::npos)
            return i;
    }
    return -1;
}

bool ListHasCode(const TDeviceList& list, int32_t code)
{
    return std::any_of(list.begin(), list.end(), [code](const TDeviceList::Entry& e) { return e.Code == code; });
}
