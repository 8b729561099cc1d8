#include "promo/exitpromotion.h"

#include "platform/launcher.h"
#include "platform/logging.h"
#include "platform/random.h"
#include "platform/system.h"
#include "promo/config.h"
#include "promo/logging.h"
#include "sound/modul.h"

#include <QUrl>

#include <array>

Q_LOGGING_CATEGORY(lcPromo, "roulette.promo", QtWarningMsg)

namespace promo {

void ExitPromotion() {
    const QString advertisement = platform::pathInProgramFolder(QStringLiteral("software"));
    // A program that is there but will not run (no execute right, a broken file) leaves the
    // player the web page instead of nothing.
    if (Modul::FileExists(advertisement)) {
        if (platform::launcher().startProgram(advertisement, {}))
            return;
        platform::logFailure(lcPromo, "start",
                             QStringLiteral("The advertisement program %1 did not start; a "
                                            "product page opens instead")
                                 .arg(advertisement));
    }
    // Indexed by k = int(r × 4). The third page stands at both ends, so it comes up half of the
    // time and the other two a quarter each.
    static const std::array<const QString*, 4> pages = {&ProductPage3, &ProductPage1, &ProductPage2,
                                                        &ProductPage3};
    const int k = static_cast<int>(platform::random().next() * 4.0f);
    const QUrl page(*pages[static_cast<std::size_t>(qBound(0, k, 3))]);
    if (!platform::launcher().openUrl(page))
        platform::logFailure(
            lcPromo, "open",
            QStringLiteral("No program opened %1 (is xdg-open installed and a web browser set?)")
                .arg(page.toString()));
}

} // namespace promo
