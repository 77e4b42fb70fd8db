#include "ReadStatement.h"

#include "ColumnTypes.h"
#include "UserError.h"

#include <QVarLengthArray>

namespace appsrv {

using zorvik::DataPacket;
using zorvik::UserError;

namespace {

// Ends the read bracket of the driver on every way out of a run.
class ReadBracket {
public:
    explicit ReadBracket(Driver& d) : d_(d) { d_.beginRead(); }
    ~ReadBracket() { d_.endRead(); }
    ReadBracket(const ReadBracket&) = delete;
    ReadBracket& operator=(const ReadBracket&) = delete;

private:
    Driver& d_;
};

} // namespace

ReadStatement::ReadStatement(Driver& driver, QSqlDatabase& db, const QString& text, bool readOnlyConnection)
    : driver_(driver), text_(text), readOnlyConnection_(readOnlyConnection), query_(db)
{
    query_.setForwardOnly(true);
    if (!query_.prepare(text)) {
        const QSqlError error = query_.lastError();
        const QString clear = driver_.readFailure(error);
        throw UserError(clear.isEmpty() ? statementFailure(QStringLiteral("La consulta no es válida"), error, text) : clear);
    }
    if (readOnlyConnection)
        driver_.checkReadOnly(query_);
}

DataPacket ReadStatement::run(const Bindings& bindings, const QList<zorvik::ColumnDef>* columns)
{
    std::optional<ReadBracket> bracket;
    if (readOnlyConnection_)
        bracket.emplace(driver_);
    for (const Binding& b : bindings)
        query_.bindValue(QLatin1Char(':') + b.placeholder, b.value);
    if (!query_.exec()) {
        const QSqlError error = query_.lastError();
        query_.finish();
        const QString clear = driver_.readFailure(error);
        throw UserError(clear.isEmpty() ? statementFailure(QStringLiteral("No se pudo ejecutar la consulta"), error, text_) : clear);
    }
    DataPacket packet;
    if (columns) {
        packet.columns = *columns;
    } else {
        if (!described_ || !described_->settled)
            described_ = driver_.describe(query_);
        packet.columns = described_->columns;
    }
    const int n = int(packet.columns.size());
    QVarLengthArray<zorvik::FieldType, 32> types(n);
    for (int i = 0; i < n; ++i)
        types[i] = packet.columns[i].type;
    while (query_.next()) {
        zorvik::Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = query_.value(i);
            if (types[i] == zorvik::FieldType::DateTime && !v.isNull() && v.metaType().id() == QMetaType::QString) {
                const QDateTime dt = dates_.read(v.toString());
                row.append(dt.isValid() ? QVariant(dt) : QVariant());
            } else {
                row.append(packetValue(v, types[i]));
            }
        }
        packet.rows.append(std::move(row));
    }
    const bool failed = query_.lastError().isValid();
    const QSqlError error = query_.lastError();
    query_.finish();
    if (failed) {
        const QString clear = driver_.readFailure(error);
        throw UserError(clear.isEmpty() ? statementFailure(QStringLiteral("No se pudo leer el resultado de la consulta"), error, text_)
                                        : clear);
    }
    return packet;
}

ReadStatementCache::ReadStatementCache(Driver& driver, bool readOnlyConnection)
    : driver_(driver), readOnlyConnection_(readOnlyConnection)
{
}

ReadStatement& ReadStatementCache::get(const QString& text)
{
    if (const auto it = entries_.find(text); it != entries_.end())
        return *it->second;
    if (entries_.size() >= kMaxEntries)
        entries_.clear();
    QSqlDatabase& db = readOnlyConnection_ ? driver_.readOnlyDatabase() : driver_.database();
    auto st = std::make_unique<ReadStatement>(driver_, db, text, readOnlyConnection_);
    ReadStatement& ref = *st;
    entries_.emplace(text, std::move(st));
    return ref;
}

} // namespace appsrv
