/*
 * Runs a read as a cursor that hands out its rows in slices, on a leased connection it holds until
 * destroyed. Both kinds start their statement in the constructor, so one that fails to start
 * throws before the caller has a cursor, and the destructor ends a read left halfway. Command text
 * runs under the connection's guard, while record reads time each slice.
 */
#include "appserver/sqlite/SqliteStreams.h"

#include "appserver/StoredRowCursor.h"
#include "components/UserError.h"

namespace appsrv {

namespace {

class CommandCursor final : public RowCursor {
public:
    CommandCursor(SqliteStreamConnections::Lease connection, const QString& statement, const Bindings& bindings,
                  QList<zorvik::ColumnDef>& columns)
        : connection_(std::move(connection)),
          text_(statement)
    {
        start(bindings, columns);
    }
    ~CommandCursor() override
    {
        if (statement_)
            statement_->finish();
    }

    bool step(zorvik::RowTable& rows, int maxRows) override
    {
        // Past the last row, or after a step that threw, there is no statement left: further calls
        // add nothing and return false.
        if (!statement_)
            return false;
        const SqliteReaderGuard::Compiling compiling(connection_->guard(), text_);
        bool more = false;
        try {
            more = statement_->step(rows, maxRows);
        } catch (const zorvik::UserError&) {
            statement_ = nullptr; // finished by its step
            throw;
        }
        if (!more) {
            // Finished with the last row rather than in the destructor, as the caller may keep an
            // exhausted cursor; the null pointer then stops a second finish.
            statement_->finish();
            statement_ = nullptr;
        }
        return more;
    }

private:
    void start(const Bindings& bindings, QList<zorvik::ColumnDef>& columns)
    {
        // The guard admits the text while it is compiled, and compiled again
        // should the schema change between two slices.
        const SqliteReaderGuard::Compiling compiling(connection_->guard(), text_);
        ReadStatement& statement = connection_->commands().get(text_);
        statement.start(bindings, columns);
        statement_ = &statement; // the connection's alone while this cursor lives
    }

    SqliteStreamConnections::Lease connection_;
    // Kept for the cursor's whole life, since every step shows it to the guard again.
    const QString text_;
    ReadStatement* statement_ = nullptr; // while it runs
};

// A slice of a record read, timed.
class Slice {
public:
    explicit Slice(SqliteReadConnection& c)
        : c_(c)
    {
        c_.startSlice();
    }
    // Runs on an exception too, so a slice that throws is still ended.
    ~Slice() { c_.endSlice(); }
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;

private:
    SqliteReadConnection& c_;
};

class RecordCursor final : public StoredRowCursor {
public:
    RecordCursor(SqliteStreamConnections::Lease connection, const TableDef& table, const QString& text,
                 const Bindings& bindings)
        : StoredRowCursor(table, false),
          connection_(std::move(connection))
    {
        const Slice slice(*connection_);
        connection_->records().start(text, bindings); // finished should it throw
    }
    // The body runs before the members go, so the read is finished while the lease still holds the
    // connection.
    ~RecordCursor() override { connection_->records().finish(); }

private:
    bool stepRows(StoredRowWriter& rows, int maxRows) override
    {
        const Slice slice(*connection_);
        return connection_->records().step(rows, maxRows);
    }

    SqliteStreamConnections::Lease connection_;
};

} // namespace

std::unique_ptr<RowCursor> sqliteCommandStream(SqliteStreamConnections::Lease connection, const QString& statement,
                                               const Bindings& bindings, QList<zorvik::ColumnDef>& columns)
{
    return std::make_unique<CommandCursor>(std::move(connection), statement, bindings, columns);
}

std::unique_ptr<RowCursor> sqliteRecordStream(SqliteStreamConnections::Lease connection, const QString& text,
                                              const Bindings& bindings, const TableDef& table)
{
    return std::make_unique<RecordCursor>(std::move(connection), table, text, bindings);
}

} // namespace appsrv
