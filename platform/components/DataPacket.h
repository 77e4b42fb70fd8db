#pragma once
// What crosses the boundary between a client dataset and the application
// server: column descriptions with rows, named parameters, and record
// changes. Plain values only, so that a remote transport can stream them
// (QDataStream operators below) without touching either side.
#include "FieldType.h"
#include "ozorvikopr_export.h"

#include <QDataStream>
#include <QList>
#include <QString>
#include <QVariant>

namespace zorvik {

struct OZORVIKOPR_EXPORT ColumnDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;      // width of text columns; 0 elsewhere
    bool key = false;  // part of the row's identity for writes
    bool operator==(const ColumnDef&) const = default;
};

using Row = QList<QVariant>;

struct OZORVIKOPR_EXPORT DataPacket {
    QList<ColumnDef> columns;
    QList<Row> rows;
    int columnIndex(const QString& name) const; // case-insensitive; -1 if absent
};

struct OZORVIKOPR_EXPORT ParamValue {
    QString name;
    FieldType type = FieldType::Text;
    QVariant value;
    bool operator==(const ParamValue&) const = default;
};
using ParamList = QList<ParamValue>;

// One write of one record. `oldValues` are the values as the client read
// them (empty for an insert); `newValues` the values to store (empty for a
// delete). Both follow `columns`.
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
