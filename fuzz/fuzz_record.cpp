// The record file as the game reads it back: any text a damaged or hand-edited file may hold.
// What reads as a record must read as the same record once written back, so that a record never
// changes by being loaded and stored again.
#include "insight/record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<insight::Record> record = insight::ParseRecord(text);
    if (!record)
        return 0;
    const std::optional<insight::Record> again = insight::ParseRecord(insight::Serialise(*record));
    if (!again || !(*again == *record))
        std::abort();
    for (const insight::TypeRecord& type : record->types)
        if (insight::RecordText(type).empty())
            std::abort();
    return 0;
}
