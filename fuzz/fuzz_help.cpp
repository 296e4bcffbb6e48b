// The help file reader after chmlib: the frames a child sends with the
// unpacked internal files, checked and split into files, then read as the
// help window reads them (system information, context map, contents and
// index), and every context number and topic of the result looked up.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "viewer/help/help_archive.h"
#include "viewer/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        THelpFile help("fuzz.chm", THelpArchive::ParseUnpacked(std::string(data, data + size)));
        (void)help.DefaultTopic();
        for (uint32_t context : {0u, 1u, 100u, 0xFFFFFFFFu})
            (void)help.TopicOfContext(context);
        for (const auto& entry : help.Contents())
            (void)help.Contains(entry.Local);
    } catch (const std::exception&) {
        // A damaged help file ends with an exception; that is the expected outcome.
    }
    return 0;
}
