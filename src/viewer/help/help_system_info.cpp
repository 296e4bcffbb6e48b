/*
 * Decodes the system record into the contents, index, default topic and title fields. It skips the
 * leading version word, then walks length-prefixed records until fewer than four bytes, the size
 * of a record's head, remain. Paths are normalized so they match the archive's lookups, while the
 * title keeps its raw bytes.
 */
#include "viewer/help/help_system_info.h"

#include <vector>

#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "viewer/help/help_bytes.h"
#include "viewer/help/help_path.h"

namespace {

// A record's text up to its first zero byte.
std::string RecordText(const std::vector<uint8_t>& data)
{
    // A record with no zero byte is taken whole, since find then returns npos.
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

} // namespace

THelpSystemInfo THelpSystemInfo::Parse(std::string_view data)
{
    THelpSystemInfo info;
    TMemoryStream in(std::vector<uint8_t>(data.begin(), data.end()));
    try {
        ReadHelpU32(in);  // version
        while (in.Remaining() >= 4) {
            const uint16_t code = ReadHelpU16(in);
            const uint16_t length = ReadHelpU16(in);
            std::vector<uint8_t> record(length);
            in.ReadBuffer(record.data(), record.size());
            // Unknown codes are passed over, their data already consumed; if a code repeats, the
            // last record wins.
            switch (code) {
            case 0: info.ContentsFile = THelpPath::Normalize(RecordText(record)); break;
            case 1: info.IndexFile = THelpPath::Normalize(RecordText(record)); break;
            case 2: info.DefaultTopic = THelpPath::Normalize(RecordText(record)); break;
            case 3: info.Title = RecordText(record); break;
            default: break;
            }
        }
    } catch (const EReadError&) {
        // A record cut short: keep what came before it.
    }
    return info;
}
