/*
 * Holds the single SQL text that reads a record's names, and supplies the typed params and column
 * names that go with it. Params and columns are tied to the two enums by position only, so a
 * reordering must be made in both places.
 */
#include "data/RecordNamesStatement.h"

#include <iterator>

const QString& recordNamesStatement()
{
    // The level tests stand in the ON clauses: with P_TIP_ECPR 'S' the company join finds nothing
    // and NOM_EMPR is null, yet the row stays; in a WHERE they would drop it. A null key param
    // matches nothing either.
    static const QString text = QStringLiteral(
        "SELECT e.NOM_ENTI, t.NOM_TERC, t.APE_TERC, m.NOM_EMPR, s.NOM_SECC, c.NOM_CONT, c.CAM_RELA\n"
        "FROM (SELECT 1 AS UNO) r\n"
        "LEFT JOIN NM_ENTID e ON e.COD_EMPR = :P_COD_EMPR AND e.COD_SUCU = 0 AND e.TIP_ENTI = :P_TIP_ENTI "
        "AND e.COD_ENTI = :P_COD_ENTI\n"
        "LEFT JOIN GN_TERCE t ON t.COD_EMPR = :P_COD_EMPR AND t.COD_TERC = :P_COD_TERC\n"
        "LEFT JOIN GN_EMPRE m ON m.COD_EMPR = :P_COD_EMPR AND :P_TIP_ECPR = 'E'\n"
        "LEFT JOIN GN_INFSC s ON s.COD_EMPR = :P_COD_EMPR AND s.COD_SECC = :P_COD_SECC AND :P_TIP_ECPR = 'S'\n"
        "LEFT JOIN NM_NCCON c ON c.COD_EMPR = :P_COD_EMPR AND c.COD_CONT = :P_COD_CONT AND (c.CAM_RELA = 'COD_TNOM' "
        "OR c.CAM_RELA = 'COD_GAST' OR c.CAM_RELA = 'COD_CCOS' OR c.CAM_RELA = 'COD_GPRO')\n");
    return text;
}

zorvik::ParamList recordNameParams()
{
    using zorvik::FieldType;
    // In the order of RecordNameParam.
    static const std::pair<const char*, FieldType> params[] = {
        {"P_COD_EMPR", FieldType::SmallInt}, {"P_TIP_ENTI", FieldType::Text}, {"P_COD_ENTI", FieldType::SmallInt},
        {"P_COD_TERC", FieldType::Double},   {"P_TIP_ECPR", FieldType::Text}, {"P_COD_SECC", FieldType::Text},
        {"P_COD_CONT", FieldType::SmallInt}};
    // A new list on each call, typed but with null values, so callers never share values.
    zorvik::ParamList list;
    for (const auto& [name, type] : params)
        list.append(zorvik::ParamValue{QLatin1String(name), type, QVariant()});
    return list;
}

QString recordNameColumn(RecordNameColumn column)
{
    static constexpr const char* kColumns[] = {"NOM_ENTI", "NOM_TERC", "APE_TERC", "NOM_EMPR",
                                               "NOM_SECC", "NOM_CONT", "CAM_RELA"};
    // Catches a missing or extra name, not two swapped ones.
    static_assert(std::size(kColumns) == size_t(kRecordNameColumns));
    return QLatin1String(kColumns[column]);
}
