// The two readings of a stored number: "Runtimes" is read leniently, the sound switch and the
// standings strictly. Both take any text a hand-edited store may hold.
#include "settings/settings.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const long long lenient = settings::LenientNumber(text);
    // The start counter adds one to it.
    if (lenient == std::numeric_limits<long long>::max())
        std::abort();
    if (const std::optional<int> strict = settings::StrictNumber(text)) {
        if (*strict < std::numeric_limits<std::int16_t>::min() ||
            *strict > std::numeric_limits<std::int16_t>::max())
            std::abort();
    }
    return 0;
}
