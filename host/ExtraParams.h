#pragma once
// The host's extra parameters: one text of words separated by spaces, where a
// group of words in double quotes counts as one parameter. The load splits it
// into the parameter list and keeps, as the text, the last parameter that
// begins with "AND" (the host's extra filter).
//
// Blank here means a character code of 32 or less (space and every control
// character); only the space itself separates words.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace CNmECoPR {

// True when the text holds nothing but blanks (or nothing at all).
bool EsTextoEnBlanco(QStringView pStTexto) noexcept;

// What the load does with the extra-parameter text: parse it unless it is
// blank. A blank text leaves both the text and the list as they are.
void ProcesarParametrosExtra(QString& pStParHpv, std::optional<QStringList>& pSlParams);

// The parser itself. pSlParams receives a new list (one trimmed entry per
// parameter, in order; entries may be empty), replacing any list it held;
// pStParHpv becomes the last entry whose first three characters are "AND" in
// any letter case, unchanged, or "" when none is.
//
// The text is walked pass by pass: each pass takes the next word (up to a
// space, or to the end of the text) or the next quoted group (from the first
// character of what is left to the next double quote) and cuts it off the
// front. Consequences of that rule:
//  - a text that starts with a space gives an empty first entry;
//  - a double quote inside or at the end of a word drops the word's first
//    character and cuts the word at the quote, leaving fragments
//    (ab"cd" e gives b / d / e);
//  - an opening quote without a closing one gives an empty entry, and the
//    rest is split into plain words;
//  - a text of only blanks gives an empty list and keeps its text.
// Positions are 64-bit: texts of any length are parsed whole, by the same
// rules. Every pass shortens the text, so every input terminates, in time
// proportional to its length.
void SepararParametrosExtra(QString& pStParHpv, std::optional<QStringList>& pSlParams);

} // namespace CNmECoPR
