#pragma once
// What crosses the boundary between a client dataset and the application
// server: column descriptions with rows, named parameters, and record
// changes. Plain values only, so that a remote transport can stream them
// (QDataStream operators below) without touching either side.
#include "components/FieldType.h"
#include "components/RowTable.h"
#include "components/ozorvikopr_export.h"

#include <QDataStream>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace zorvik {

struct OZORVIKOPR_EXPORT ColumnDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;     // width of text columns; 0 elsewhere
    bool key = false; // part of the row's identity for writes
    bool operator==(const ColumnDef&) const = default;
};

// The rows hold their values in column order (a Row in and out, typed
// columns inside: RowTable.h). A row that a server provider sent may hold
// one value more, after the last column: the provider's note of how the row
// is stored where its values do not show that (written so by another
// program). It is the server's, opaque here: a client keeps it with the row
// and sends it back as it came, after the old values of a change.
struct OZORVIKOPR_EXPORT DataPacket {
    QList<ColumnDef> columns;
    RowTable rows;
    int columnIndex(const QString& name) const; // case-insensitive; -1 if absent
};

// Where a read puts its columns and rows: those of a packet, or those that
// a client dataset keeps from read to read, so that a read fills their
// storage in place instead of building a packet that is then moved over. A
// read replaces what they held.
struct PacketSink {
    QList<ColumnDef>& columns;
    RowTable& rows;
    PacketSink(QList<ColumnDef>& c, RowTable& r)
        : columns(c),
          rows(r)
    {}
    PacketSink(DataPacket& p) // NOLINT: a packet is where its own read goes
        : PacketSink(p.columns, p.rows)
    {}
    void take(DataPacket&& p)
    {
        columns = std::move(p.columns);
        rows = std::move(p.rows);
    }
};

struct OZORVIKOPR_EXPORT ParamValue {
    QString name;
    FieldType type = FieldType::Text;
    QVariant value;
    bool operator==(const ParamValue&) const = default;
};
using ParamList = QList<ParamValue>;

// One write of one record. `oldValues` are the values as the client read
// them (empty for an insert), with the server's note of the row when it came
// with one; `newValues` the values to store (empty for a delete). Both follow
// `columns`.
struct OZORVIKOPR_EXPORT RecordChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    QList<ColumnDef> columns;
    Row oldValues;
    Row newValues;
};

OZORVIKOPR_EXPORT QDataStream& operator<<(QDataStream& s, const ColumnDef& c);
OZORVIKOPR_EXPORT QDataStream& operator>>(QDataStream& s, ColumnDef& c);
OZORVIKOPR_EXPORT QDataStream& operator<<(QDataStream& s, const DataPacket& p);
OZORVIKOPR_EXPORT QDataStream& operator>>(QDataStream& s, DataPacket& p);
OZORVIKOPR_EXPORT QDataStream& operator<<(QDataStream& s, const ParamValue& p);
OZORVIKOPR_EXPORT QDataStream& operator>>(QDataStream& s, ParamValue& p);
OZORVIKOPR_EXPORT QDataStream& operator<<(QDataStream& s, const RecordChange& c);
OZORVIKOPR_EXPORT QDataStream& operator>>(QDataStream& s, RecordChange& c);

} // namespace zorvik
