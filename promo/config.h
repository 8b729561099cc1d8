#pragma once

#include <QString>

// The maker's web addresses, in one place.
namespace promo {

inline const QString MakerHost = QStringLiteral("www.velquist-software.example");

// Home pages of the three products of the advertisement, top to bottom.
inline const QString ProductPage1 = QStringLiteral("http://www.solitaer-royal.example");
inline const QString ProductPage2 = QStringLiteral("http://www.drachenstein-spiel.example");
inline const QString ProductPage3 = QStringLiteral("http://www.flipper-gold.example");

} // namespace promo
