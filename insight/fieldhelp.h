#pragma once

#include "rules/rules.h"

#include <cstdint>
#include <string>
#include <vector>

// What a bet field is called at a German casino table and what it pays, read from the field
// table of the rules (its kind, the numbers it covers and its multiple).
namespace insight {

// "Plein 17", "Cheval 17/20", "Transversale pleine 13–15", "Carré 1-2-4-5",
// "Transversale simple 1–6", "Colonne 1, 4 … 34", "Douzaine 1–12", "Rouge", "Manque 1–18" …
std::string FieldName(int field);
// "zahlt 35 zu 1": the multiple less the stake that comes back.
std::string PayoutText(int field);
// "Plein 17 – zahlt 35 zu 1"
std::string FieldTitle(int field);
// The title and, on a second line, the chips lying on the field.
std::string FieldHelp(int field, std::int16_t chips);
// The numbers the field covers, ascending.
std::vector<std::int16_t> CoveredNumbers(int field);

} // namespace insight
