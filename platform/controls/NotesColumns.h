#pragma once
// Where the notes of records live on the application server: provider
// "DtsPGnNotas" over GN_NOTAS, one note per company, form and record key.
// The provider filters by params named after the columns.

namespace zorvik::notes {

inline constexpr char kProvider[] = "DtsPGnNotas";
inline constexpr char kTable[] = "GN_NOTAS";
inline constexpr char kCompany[] = "COD_EMPR"; // the current company
inline constexpr char kForm[] = "NOM_FORM";    // form name, CHAR(40)
inline constexpr char kKey[] = "LLA_NOTA";     // record key, CHAR(200)
inline constexpr char kText[] = "TXT_NOTA";    // the note
inline constexpr char kUser[] = "ACT_USUA";    // who wrote it last, CHAR(8)
inline constexpr char kStamp[] = "ACT_HORA";   // when

} // namespace zorvik::notes
