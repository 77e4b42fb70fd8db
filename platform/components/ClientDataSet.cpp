#include "components/ClientDataSet.h"

#include "components/AuditColumns.h"
#include "components/Connection.h"
#include "components/UserError.h"

#include <algorithm>

namespace zorvik {

namespace {
// What open reads before it returns: more than a grid's page.
constexpr int kFirstSlice = 256;
} // namespace

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::internalOpen(RowTable& rows)
{
    if (!connection_)
        throw UserError(QStringLiteral("%1 no tiene asignado un servidor de aplicaciones.").arg(objectName()));
    if (provider_.isEmpty())
        throw UserError(QStringLiteral("%1 no tiene asignado un proveedor.").arg(objectName()));
    stream_.reset();
    QList<ColumnDef> columns;
    std::unique_ptr<RecordStream> stream =
        connection_->server().openStream(provider_, commandText_, params_.toList(), columns);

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
    identityBinding_ = binding.size() == columns.size();
    for (int i = 0; identityBinding_ && i < binding.size(); ++i)
        identityBinding_ = binding.at(i) == i;

    // The first page, read into the dataset's own rows; a stream that hands
    // out less at a time is asked again.
    bool more = true;
    while (more && rows.size() < kFirstSlice)
        more = stream->readMore(rows, kFirstSlice - int(rows.size()));
    if (!identityBinding_)
        rows = std::move(rows).takeColumns(binding, int(lastColumns_.size()));
    if (more)
        stream_ = std::move(stream);
}

bool ClientDataSet::internalReadMore(RowTable& rows, int maxRows)
{
    if (!stream_)
        return false;
    bool more = false;
    try {
        if (identityBinding_) {
            more = stream_->readMore(rows, maxRows);
        } else {
            // The columns move into the fields' order; the server's note of
            // a row (DataPacket.h) stays with its row.
            RowTable slice;
            more = stream_->readMore(slice, maxRows);
            slice = std::move(slice).takeColumns(lastBinding_, int(lastColumns_.size()));
            for (qsizetype i = 0; i < slice.size(); ++i)
                rows.append(slice.row(i));
        }
    } catch (...) {
        stream_.reset(); // a stream that threw is at its end
        throw;
    }
    if (!more)
        stream_.reset();
    return more;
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
