#pragma once
// The statement that reads the names of one parameter record at once: the
// entity, the PILA third party, the company, the branch and the accounting
// code (with its kind), each joined by its key to a single row, so that a
// name not found is null and the others still come. Columns in the order
// of RecordNameColumn; placeholders :P_COD_EMPR, :P_TIP_ENTI, :P_COD_ENTI,
// :P_COD_TERC, :P_TIP_ECPR (the record's level, E or S), :P_COD_SECC and
// :P_COD_CONT.
#include "components/DataPacket.h"

#include <QString>

enum RecordNameColumn { NomEnti, NomTerc, ApeTerc, NomEmpr, NomSecc, NomCont, CamRela };
inline constexpr int kRecordNameColumns = CamRela + 1;

// The params of the statement, in the order recordNameParams() lists them.
enum RecordNameParam { PCodEmpr, PTipEnti, PCodEnti, PCodTerc, PTipEcpr, PCodSecc, PCodCont };

// The columns are the tables' own (not expressions), so that they come typed
// and without padding as from the single-name lookups. The four kinds are
// compared one by one: SQLite builds a table for an IN list on every run.
const QString& recordNamesStatement();

// The statement's params with their types and no values, in the order of
// RecordNameParam: whoever reads the names sets only the values.
zorvik::ParamList recordNameParams();

// The name of a column of the statement's row.
QString recordNameColumn(RecordNameColumn column);
