/*
 * Streams column definitions, packets, parameters and record changes through QDataStream. Each
 * pair of operators must write and read the same items in the same order, since nothing in the
 * stream names them. Enums and sizes travel as qint32, so their width does not depend on the
 * platform.
 */
#include "components/DataPacket.h"

namespace zorvik {

// Returns the first match, so of two columns whose names differ only in case the later one is not
// found.
int DataPacket::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QDataStream& operator<<(QDataStream& s, const ColumnDef& c)
{
    return s << c.name << static_cast<qint32>(c.type) << static_cast<qint32>(c.size) << c.key;
}

QDataStream& operator>>(QDataStream& s, ColumnDef& c)
{
    qint32 type = 0, size = 0;
    s >> c.name >> type >> size >> c.key;
    c.type = static_cast<FieldType>(type);
    c.size = size;
    return s;
}

// On the wire the rows go as a list of rows, as they always did.
QDataStream& operator<<(QDataStream& s, const DataPacket& p)
{
    return s << p.columns << p.rows.toList();
}

QDataStream& operator>>(QDataStream& s, DataPacket& p)
{
    // Rows arrive as a plain list and are then turned into the typed table, mirroring toList() on
    // the writing side.
    QList<Row> rows;
    s >> p.columns >> rows;
    p.rows = RowTable(rows);
    return s;
}

QDataStream& operator<<(QDataStream& s, const ParamValue& p)
{
    return s << p.name << static_cast<qint32>(p.type) << p.value;
}

QDataStream& operator>>(QDataStream& s, ParamValue& p)
{
    qint32 type = 0;
    s >> p.name >> type >> p.value;
    p.type = static_cast<FieldType>(type);
    return s;
}

QDataStream& operator<<(QDataStream& s, const RecordChange& c)
{
    return s << static_cast<qint32>(c.kind) << c.columns << c.oldValues << c.newValues;
}

QDataStream& operator>>(QDataStream& s, RecordChange& c)
{
    qint32 kind = 0;
    s >> kind >> c.columns >> c.oldValues >> c.newValues;
    c.kind = static_cast<RecordChange::Kind>(kind);
    return s;
}

} // namespace zorvik
