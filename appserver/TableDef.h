#pragma once
// Description of a table that a provider reads and writes: its columns in
// stored order, their types and widths, which form the key, and the labels
// by which messages name them.
#include "components/DataPacket.h"

#include <QList>
#include <QString>

namespace appsrv {

struct ColumnSpec {
    QString name;
    zorvik::FieldType type = zorvik::FieldType::FixedText;
    int size = 0;
    bool key = false;
    QString label;
    // Why a value may not be written to the column; empty when it may.
    QString (*check)(const QVariant& value) = nullptr;
    // Given by the database to every row and never changed, whatever the
    // key becomes: clients read it and find the row again by it, never
    // write it.
    bool identity = false;
};

struct TableDef {
    QString name;
    QList<ColumnSpec> columns;
    // The key column that names the company a row belongs to: a user reads
    // and writes only the rows of the companies GN_UEMPR gives them.
    QString companyColumn;
    // When set, the key column that names the user a row belongs to: each
    // user reads and writes only their own rows.
    QString userColumn;

    int indexOf(const QString& column) const; // case-insensitive; -1 if absent
    int identityIndex() const;                // the identity column; -1 without one
    QList<zorvik::ColumnDef> packetColumns() const;
};

// NM_ECOPR: parameters by related field, twenty stored columns and the
// row's identity.
const TableDef& parameterTable();
// GN_NOTAS: one free note per company, form and record.
const TableDef& notesTable();
// GN_FILTR: the filters by example a user saved, per company and form.
const TableDef& savedFiltersTable();
// GN_DISRE: the layout a company gave a report in the designer.
const TableDef& reportLayoutsTable();

} // namespace appsrv
