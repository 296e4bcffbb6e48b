/*
 * Reads the table of context numbers and looks topics up in it. ReadNames yields normalized names
 * as stored; Parse then cuts each to a tail that exists in the help file and drops those without
 * one.
 */
#include "viewer/help/help_context_map.h"

#include <algorithm>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "viewer/help/help_bytes.h"
#include "viewer/help/help_path.h"

std::map<uint32_t, std::string> THelpContextMap::ReadNames(std::string_view ivb, std::string_view strings)
{
    std::map<uint32_t, std::string> names;
    TMemoryStream in(std::vector<uint8_t>(ivb.begin(), ivb.end()));
    try {
        // The byte count covers the pairs; a count larger than the table is
        // cut to what is there.
        const uint64_t bytes = ReadHelpU32(in);
        // Whole pairs of 8 bytes only: a count of 20 with 24 bytes left gives 20 / 8 = 2 pairs.
        const uint64_t pairs = std::min<uint64_t>(bytes, static_cast<uint64_t>(in.Remaining())) / 8;
        for (uint64_t i = 0; i < pairs; ++i) {
            // Both fields are read before a pair can be skipped, which keeps the next read at the
            // start of a pair.
            const uint32_t context = ReadHelpU32(in);
            const uint32_t offset = ReadHelpU32(in);
            if (offset >= strings.size())
                continue;
            // A last name without its terminator runs to the end of the table.
            const size_t end = strings.find('\0', offset);
            const std::string_view name =
                strings.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset);
            const std::string path = THelpPath::Normalize(name);
            if (!path.empty())
                names.emplace(context, path);
        }
    } catch (const EReadError&) {
        // A short table: the pairs read so far count.
    }
    return names;
}

std::string THelpContextMap::TopicOf(uint32_t context) const
{
    const auto it = FTopics.find(context);
    return it == FTopics.end() ? std::string() : it->second;
}
