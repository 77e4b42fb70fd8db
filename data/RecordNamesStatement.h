#pragma once
// The statement that reads the names of one parameter record at once: the
// entity, the PILA third party, the company, the branch and the accounting
// code (with its kind), each joined by its key to a single row, so that a
// name not found is null and the others still come. Columns in the order
// of RecordNameColumn; placeholders :P_COD_EMPR, :P_TIP_ENTI, :P_COD_ENTI,
// :P_COD_TERC, :P_TIP_ECPR (the record's level, E or S), :P_COD_SECC and
// :P_COD_CONT.
#include <QString>

// The statement's params, in the order its callers add them.
enum RecordNameParam { PCodEmpr, PTipEnti, PCodEnti, PCodTerc, PTipEcpr, PCodSecc, PCodCont };
enum RecordNameColumn { NomEnti, NomTerc, ApeTerc, NomEmpr, NomSecc, NomCont, CamRela };

// The columns are the tables' own (not expressions), so that they come typed
// and without padding as from the single-name lookups. The four kinds are
// compared one by one: SQLite builds a table for an IN list on every run.
const QString& recordNamesStatement();
