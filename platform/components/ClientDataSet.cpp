#include "components/ClientDataSet.h"

#include "components/Connection.h"
#include "components/UserError.h"

#include <algorithm>

namespace zorvik {

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::internalOpen(RowTable& rows)
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    if (provider_.isEmpty())
        throw UserError(QStringLiteral("%1 no tiene asignado un proveedor.").arg(objectName()));
    // The server fills the dataset's own rows in place: no packet is built
    // to be moved over.
    QList<ColumnDef> columns;
    connection_->server().fetchInto(provider_, commandText_, params_.toList(), {columns, rows});

    // Persistent fields keep their binding while the server sends the same
    // columns: a re-opened single-row lookup does not match names again.
    if (!hasPersistentFields() || columns != lastColumns_) {
        lastBinding_ = bindColumns(columns);
        lastColumns_ = columns;
    }
    const QList<int>& binding = lastBinding_;

    bool identity = binding.size() == columns.size();
    for (int i = 0; identity && i < binding.size(); ++i)
        identity = binding.at(i) == i;
    // Otherwise the columns move into the fields' order; the server's note
    // of a row (DataPacket.h) stays with its row.
    if (!identity)
        rows = std::move(rows).takeColumns(binding, int(columns.size()));
}

std::optional<Row> ClientDataSet::readStoredRecord() const
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    // By the record's identity where it was read with one: the key may have
    // changed since; otherwise by the key as it was read.
    ParamList key;
    for (const Field* f : fields())
        if (f->kind() == FieldKind::Data && f->isIdentity() && !f->oldValue().isNull())
            key.append(ParamValue{f->fieldName(), f->dataType(), f->oldValue()});
    if (key.isEmpty())
        for (const Field* f : fields())
            if (f->kind() == FieldKind::Data && f->isKey())
                key.append(ParamValue{f->fieldName(), f->dataType(), f->oldValue()});
    if (key.isEmpty())
        throw UserError(QStringLiteral("%1 no tiene campos llave: no se puede volver a leer el registro guardado.")
                            .arg(objectName()));
    DataPacket packet = connection_->server().fetch(provider_, commandText_, key);
    if (packet.rows.isEmpty())
        return std::nullopt;
    const QList<int> binding = matchColumns(packet.columns);
    return std::move(packet.rows).takeColumns(binding, int(packet.columns.size())).front();
}

void ClientDataSet::internalPost(const RecordChange& change)
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    connection_->server().applyChange(provider_, change);
    if (change.kind == RecordChange::Kind::Insert)
        takeIdentity(change);
}

// The identity the database gave a record just inserted, read by its key:
// edited again before the records are read anew, the record is still found
// by it. The insert is done whatever this read meets; without the identity
// the record is found by its key.
void ClientDataSet::takeIdentity(const RecordChange& insert)
{
    const auto identity =
        std::find_if(fields().begin(), fields().end(), [](const Field* f) { return f->isIdentity(); });
    if (identity == fields().end() || (*identity)->kind() != FieldKind::Data)
        return;
    ParamList key;
    for (const Field* f : fields())
        if (f->kind() == FieldKind::Data && f->isKey())
            key.append(ParamValue{f->fieldName(), f->dataType(), valueIn(insert.newValues, *f)});
    try {
        const DataPacket packet = connection_->server().fetch(provider_, commandText_, key);
        const int column = packet.columnIndex((*identity)->fieldName());
        if (packet.rows.size() == 1 && column >= 0)
            keepWrittenValue(**identity, packet.rows.row(0).value(column));
    } catch (const UserError&) {
        // Found by its key, as a record read before identities were kept.
    }
}

} // namespace zorvik
