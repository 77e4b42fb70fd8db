#pragma once
// A read statement prepared once and run again with new values: the prepared
// query, its placeholders and, once known, its columns. Runs forward-only and
// releases the statement after each run so that no read stays open.
#include "DataPacket.h"
#include "DateTimeReader.h"
#include "Driver.h"

#include <QSqlQuery>
#include <memory>
#include <unordered_map>
#include <optional>

namespace appsrv {

class ReadStatement {
public:
    // Prepares `text` on `db`; with `readOnlyConnection` the driver also checks
    // that the prepared statement cannot write. Throws UserError.
    ReadStatement(Driver& driver, QSqlDatabase& db, const QString& text, bool readOnlyConnection);

    // `columns`, when given, replaces the described columns (same count and
    // order as the statement's); values are converted to their types.
    zorvik::DataPacket run(const Bindings& bindings, const QList<zorvik::ColumnDef>* columns = nullptr);

private:
    Driver& driver_;
    const QString text_;
    const bool readOnlyConnection_;
    QSqlQuery query_;
    std::optional<ColumnSet> described_;
    DateTimeReader dates_;
};

// Prepared read statements of one provider, by statement text. Bounded: a
// client that sends ever new texts (criteria typed into a lookup) does not
// make it grow without end.
class ReadStatementCache {
public:
    ReadStatementCache(Driver& driver, bool readOnlyConnection);
    ReadStatement& get(const QString& text);

private:
    static constexpr int kMaxEntries = 64;
    Driver& driver_;
    const bool readOnlyConnection_;
    std::unordered_map<QString, std::unique_ptr<ReadStatement>> entries_;
};

} // namespace appsrv
