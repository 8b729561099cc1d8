#pragma once

#include "platform/settingsbackend.h"

#include <QString>

#include <cstdint>
#include <optional>

// The game's per-user settings: section "Options" of the store named after the program file.
// Every value is text; numbers are stored as plain decimal text.

namespace settings {

// The stored text, or fallback when the key does not exist (an empty stored text is returned
// as it is).
QString ReadSetting(const QString& key, const QString& fallback);
// Creates or replaces the key. The value is on disk when this returns, since the game may
// end the process right after. False when the store refused it; the value then still holds for
// the rest of the run (reading the key gives it), though a later run will not see it.
bool WriteSetting(const QString& key, const QString& value);
// The same for a path's own bytes: a folder name that is not valid text is stored as it is.
bool WriteSettingBytes(const QString& key, const QByteArray& value);

// The number that the text begins with, after leading blanks ("12abc" is 12, "abc" is 0).
long long LenientNumber(const QString& text);
// The whole text as a number in the user's locale (blanks around it and a sign allowed),
// rounded to whole; nothing when the text is not a number or leaves the 16-bit range.
std::optional<int> StrictNumber(const QString& text);
// The same reading for a standing, over the range the game writes: the balance is 32-bit.
std::optional<std::int32_t> StrictStanding(const QString& text);

// The sound switch: on unless "Sounds" reads strictly as 0; nothing when it is not a number.
std::optional<bool> SoundsOn();

// Why the store refused a write, in the player's words.
QString WriteFailureReason(const platform::SettingsWriteFailure& failure);

// What the player is told about a settings file that could not be read and was set aside.
QString StoreSetAsideText(const platform::SetAsideStore& setAside);

} // namespace settings
