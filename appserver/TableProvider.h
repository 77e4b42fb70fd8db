#pragma once
// A provider that owns one table: reads its rows, filtered by params named
// after its columns, and writes the changes that clients send back.
//
// Filters: a param named COLUMN means COLUMN = value (a null value: COLUMN IS
// NULL); COLUMN__GE and COLUMN__LE mean >= and <=; COLUMN__LIKE on a text
// column means "begins with", ignoring letter case (the provider adds the
// wildcard and escapes % and _ in the value). Rows come in key order.
//
// Only the rows of the signed-in user's companies are read or written: a
// company filter or a change naming another company is refused, and every
// statement is restricted to the user's companies in GN_UEMPR. A table with
// a user column is also restricted to the signed-in user's own rows: naming
// another user, in a filter or a change, is refused.
//
// Writes: an insert needs every key column; an update or a delete must carry
// the original value of every column of the table and finds the row by all of
// them, compared in the stored form where the value read does not give it
// back (StoredForm.h), so a row that someone else changed or deleted since
// it was read is never overwritten. An update writes only the columns whose
// value changed. Each change is one transaction. A table's identity column
// (TableDef.h) is the database's: never written, and the row is also found
// by it.
//
// The audit columns (AuditColumns.h) are the server's: an insert or an
// update writes them from the signed-in user, the database's clock and the
// kind of change, whatever the client sent in them.
#include "appserver/CompanyAccess.h"
#include "appserver/DateTimeReader.h"
#include "appserver/Driver.h"
#include "appserver/Provider.h"
#include "appserver/TableDef.h"
#include "appserver/TextCache.h"
#include "components/RecordConflict.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace appsrv {

class TableProvider final : public Provider {
public:
    TableProvider(QString name, Driver& driver, const TableDef& table, CompanyAccess& access);

    zorvik::DataPacket fetch(const QString& commandText, const zorvik::ParamList& params) override;
    std::unique_ptr<RowCursor> openStream(const QString& commandText, const zorvik::ParamList& params,
                                          QList<zorvik::ColumnDef>& columns) override;
    void applyChange(const zorvik::RecordChange& change) override;
    // All in one transaction, each change checked as applyChange checks it.
    void applyChanges(const QList<zorvik::RecordChange>& changes, const QString& batch) override;

private:
    // One change made into its statement, checked but not yet written.
    struct Prepared {
        QString text;
        Bindings bindings;
        std::optional<int> oldCompany, newCompany; // the companies it reads and writes
        const zorvik::RecordChange* change = nullptr; // what it writes, for the history of a conflict
        QList<int> indexes;                           // the table's column of each of its columns
    };
    Prepared prepare(const zorvik::RecordChange& change);
    // The inserts of a batch with the same columns share one statement,
    // bound by position: its text, and which of the change's values it binds.
    struct InsertShape {
        QList<zorvik::ColumnDef> columns;
        QList<int> indexes; // of the change's columns in the table
        QList<int> written; // the change's values the statement binds, in order
        bool user = false;  // the user's stamp is bound after them
        QString text;
        QSqlQuery* query = nullptr; // its statement, while the cache keeps it
    };
    // The shape of `change`'s columns: `shape` itself, made anew for other columns.
    const InsertShape& insertShape(const zorvik::RecordChange& change, InsertShape& shape) const;
    // An insert checked as prepare() checks it and written, inside the
    // transaction under way, with the statement of `shape`.
    void writeInsert(const zorvik::RecordChange& change, InsertShape& shape, QSet<int>& companiesChecked);
    // Runs it with `q`, its statement, inside the transaction under way;
    // `companiesChecked`: the companies already found granted in that
    // transaction.
    void write(const Prepared& change, QSet<int>* companiesChecked, QSqlQuery& q);
    // Prepared once per text; valid until the next call.
    QSqlQuery& statement(const QString& text);
    // The statement of a read with these filters, its values in `bindings`;
    // throws UserError for filters it refuses.
    QString readStatement(const QString& commandText, const zorvik::ParamList& params, Bindings& bindings);
    zorvik::DataPacket read(const QString& text, const Bindings& bindings);
    QString storedColumn(const ColumnSpec& column) const;
    int companyOf(const QList<int>& indexes, const zorvik::Row& values) const;
    void requireOwnUser(const QVariant& value) const;
    QString userCondition() const;
    QList<int> tableIndexes(const QList<zorvik::ColumnDef>& columns) const;
    QVariant storedValue(const QVariant& value, const ColumnSpec& column, bool checkWidth) const;
    void requireKeys(const QList<int>& indexes, const zorvik::Row& values) const;
    bool stamped(int column) const;
    void stampAudit(zorvik::RecordChange::Kind kind, QStringList& names, QStringList& values, QStringList& assignments,
                    Bindings& bindings) const;
    void identityCondition(const zorvik::RecordChange& change, qsizetype i, Bindings& bindings,
                           QStringList& conditions) const;
    QList<zorvik::ChangeNote> historySinceRead(const zorvik::RecordChange& change, const QList<int>& idx) const;
    [[noreturn]] void refuseFailedWrite(const QSqlError& error, const QString& text) const;

    static constexpr size_t kMaxStatements = 64;
    Driver& driver_;
    const TableDef& table_;
    CompanyAccess& access_;
    const QList<zorvik::ColumnDef> packetColumns_;
    const QString keyOrder_;
    const int company_; // index of the company column
    const int user_;    // index of the user column; -1 without one
    DateTimeReader dates_;
    TextCache<QSqlQuery> statements_{kMaxStatements}; // each combination of filters is one
    unsigned generation_ = 0;                         // the driver's, when statements_ was filled
    QVariantList values_;                             // of the insert being written, kept from insert to insert
};

} // namespace appsrv
