// Never run: only read by platform_layersBelowTheWindowsLinkNoWidgets. It uses the settings
// store, the sound module and the core platform, so that its link line is theirs.
#include "platform/programfolder.h"
#include "settings/settings.h"
#include "sound/modul.h"

int main() {
    const QString sounds = settings::ReadSetting(QStringLiteral("Sounds"), QStringLiteral("-1"));
    Modul::Sound(sounds, 0);
    return platform::programName().isEmpty() ? 1 : 0;
}
