#include "components/ClientDataSet.h"

#include "components/AuditColumns.h"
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
    // columns to the same fields: a re-opened single-row lookup does not
    // match names again, a field added since is matched.
    if (!hasPersistentFields() || columns != lastColumns_ || fieldsVersion() != lastFieldsVersion_) {
        lastBinding_ = bindColumns(columns);
        lastColumns_ = columns;
        lastFieldsVersion_ = fieldsVersion();
    }
    const QList<int>& binding = lastBinding_;
    Q_ASSERT(binding.size() == dataFieldCount()); // one column for every data field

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
    return readByKey([](const Field& f) { return f.oldValue(); });
}

std::optional<Row> ClientDataSet::readByKey(const std::function<QVariant(const Field&)>& keyValue) const
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    // By the record's identity where it was read with one: the key may have
    // changed since; otherwise by the key as it was read.
    ParamList key;
    for (const Field* f : fields())
        if (f->kind() == FieldKind::Data && f->isIdentity() && !keyValue(*f).isNull())
            key.append(ParamValue{f->fieldName(), f->dataType(), keyValue(*f)});
    if (key.isEmpty())
        for (const Field* f : fields())
            if (f->kind() == FieldKind::Data && f->isKey())
                key.append(ParamValue{f->fieldName(), f->dataType(), keyValue(*f)});
    if (key.isEmpty())
        throw UserError(QStringLiteral("%1 no tiene campos llave: no se puede volver a leer el registro guardado.")
                            .arg(objectName()));
    DataPacket packet = connection_->server().fetch(provider_, commandText_, key);
    if (packet.rows.isEmpty())
        return std::nullopt;
    const QList<int> binding = matchColumns(packet.columns);
    return std::move(packet.rows).takeColumns(binding, int(packet.columns.size())).front();
}

std::optional<Row> ClientDataSet::storedAfterPost(const RecordChange& change) const noexcept
{
    // The server stamps the audit fields, and the database gives a record
    // inserted its identity: the record is read back with what they wrote,
    // so that it shows it and is found by it when edited again.
    const bool stamped = SAuditFields && (findField(audit::kUser) || findField(audit::kTime));
    const bool identified =
        change.kind == RecordChange::Kind::Insert &&
        std::any_of(fields().begin(), fields().end(), [](const Field* f) { return f->isIdentity(); });
    if (!stamped && !identified)
        return std::nullopt;
    try {
        return readByKey([&](const Field& f) { return valueIn(change.newValues, f); });
    } catch (...) {
        // The write is committed: a record that cannot be read back keeps
        // the values posted, and is found by its key.
        return std::nullopt;
    }
}

void ClientDataSet::internalPost(const RecordChange& change)
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    connection_->server().applyChange(provider_, change);
}

} // namespace zorvik
