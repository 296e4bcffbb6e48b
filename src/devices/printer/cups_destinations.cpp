/*
 * Answers which CUPS queues exist through the library loaded at run time; without that library
 * Read returns its problem text and Exists returns false.
 */
#include "devices/printer/cups_destinations.h"

#include "devices/printer/cups_library.h"

TCupsDestinations::TList TCupsDestinations::Read()
{
    TList list;
    const TCupsLibrary& cups = Cups();
    if (!cups.Loaded()) {
        list.Problem = cups.Problem();
        return list;
    }
    cups_dest_t* dests = nullptr;
    const int count = cups.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // Instances are saved option sets of a queue, not printers.
        if (dests[i].instance)
            continue;
        // The index is taken before the name is appended and counts only kept queues: after one
        // queue and one skipped instance, a default queue gets index 1.
        if (dests[i].is_default)
            list.DefaultIndex = static_cast<int32_t>(list.Names.size());
        list.Names.emplace_back(dests[i].name);
    }
    cups.cupsFreeDests(count, dests);
    return list;
}

bool TCupsDestinations::Exists(const std::string& name)
{
    const TCupsLibrary& cups = Cups();
    if (!cups.Loaded())
        return false;
    cups_dest_t* dest = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    if (!dest)
        return false;
    // The caller owns the destination that cupsGetNamedDest returns.
    cups.cupsFreeDests(1, dest);
    return true;
}
