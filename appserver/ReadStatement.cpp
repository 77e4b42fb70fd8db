#include "appserver/ReadStatement.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Refusals.h"
#include "appserver/sqlite/SqliteBinding.h"
#include "appserver/sqlite/SqliteReaderGuard.h"
#include "components/SameValue.h"
#include "components/UserError.h"

#include <QVarLengthArray>
#include <sqlite3.h>

namespace appsrv {

using zorvik::FieldType;
using zorvik::UserError;

namespace {

// Times a stretch of a run (the guard's deadline), on every way out.
class Timed {
public:
    explicit Timed(SqliteReaderGuard& guard)
        : guard_(guard)
    {
        guard_.startRead();
    }
    ~Timed() { guard_.endRead(); }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    SqliteReaderGuard& guard_;
};

QString utf8(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

bool onlyBlanks(const char* tail)
{
    for (; tail && *tail; ++tail)
        if (!QChar::isSpace(uchar(*tail)))
            return false;
    return true;
}

// Columns as the statement declares them; an expression is typed by the
// value of the current row, when there is one, and described again next run.
ColumnSet describe(sqlite3_stmt* st, bool onRow)
{
    ColumnSet out;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        if (const char* declared = sqlite3_column_decltype(st, i)) {
            out.columns.append(columnForDeclaredType(name, QString::fromUtf8(declared)));
            continue;
        }
        out.settled = false;
        zorvik::ColumnDef c;
        c.name = name;
        // The first row alone types an expression for the whole run. MAX(X) over an empty table
        // gives one null row and so a Text column; in a later run where it gives 5, the column is
        // Integer.
        switch (onRow ? sqlite3_column_type(st, i) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            c.type = FieldType::Integer;
            break;
        case SQLITE_FLOAT:
            c.type = FieldType::Double;
            break;
        case SQLITE_BLOB:
            c.type = FieldType::Blob;
            break;
        default:
            c.type = FieldType::Text;
            break;
        }
        out.columns.append(c);
    }
    return out;
}

} // namespace

void ReadStatement::Finalizer::operator()(sqlite3_stmt* st) const
{
    sqlite3_finalize(st);
}

ReadStatement::ReadStatement(Driver& driver, SqliteReaderGuard& guard, sqlite3* db, const QString& text)
    : driver_(driver),
      guard_(guard),
      db_(db),
      text_(text)
{
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK)
        fail(QStringLiteral("La consulta no es válida"));
    st_.reset(st);
    if (!st_)
        throw UserError(QStringLiteral("La consulta está vacía."));
    if (!onlyBlanks(tail))
        throw UserError(severalStatementsRefusal());
    if (!sqlite3_stmt_readonly(st_.get()) || sqlite3_column_count(st_.get()) == 0)
        throw UserError(writeRefusal());
    bound_.resize(size_t(sqlite3_bind_parameter_count(st_.get())) + 1);
}

// Members go in reverse order of declaration: st_ is finalized while the text buffers in bound_
// still exist. Keep st_ declared after bound_.
ReadStatement::~ReadStatement() = default;

void ReadStatement::fail(const QString& what) const
{
    if (sqlite3_errcode(db_) == SQLITE_TOOBIG)
        throw UserError(SqliteReadBudget::refusal());
    const QSqlError error(QStringLiteral("SQLite"), QString::fromUtf8(sqlite3_errmsg(db_)), QSqlError::StatementError,
                          QString::number(sqlite3_extended_errcode(db_)));
    const int code = sqlite3_errcode(db_);
    if (guard_.takeRefusal() || code == SQLITE_AUTH)
        throw UserError(accessRefusal(), statementDetail(error, text_));
    if (code == SQLITE_INTERRUPT)
        throw UserError(timeoutRefusal(), statementDetail(error, text_));
    const QString clear = driver_.readFailure(error);
    if (!clear.isEmpty())
        throw UserError(clear, statementDetail(error, text_));
    throw statementFailure(what, error, text_);
}

int ReadStatement::parameterIndex(qsizetype position, const QString& placeholder)
{
    // The bindings come in the same order every run: each name is looked up once.
    if (position < qsizetype(parameters_.size()) && zorvik::sameText(parameters_[size_t(position)].first, placeholder))
        return parameters_[size_t(position)].second;
    const int at = sqlite3_bind_parameter_index(st_.get(), (QLatin1Char(':') + placeholder).toUtf8().constData());
    // Only the next free position is remembered. If a later run brings another name at a known
    // position, the old pair stays and the new name is looked up each time.
    if (position == qsizetype(parameters_.size()))
        parameters_.emplace_back(placeholder, at);
    return at;
}

void ReadStatement::bind(qsizetype position, const Binding& b)
{
    sqlite3_stmt* st = st_.get();
    const int at = parameterIndex(position, b.placeholder);
    if (at == 0)
        return; // a name the statement does not use
    Q_ASSERT(size_t(at) < bound_.size());
    Bound& bound = bound_[size_t(at)]; // kept by the rules of bound_
    // `bound.value` is our copy of what the parameter holds; b.bound() may
    // be borrowed for this run only, and is copied, never referred to.
    if (zorvik::unchanged(bound.value, b.bound()))
        return; // a reset statement keeps its bindings
    // As Qt's SQLite driver binds them, so that values compare as before.
    // SQLite reads the text in place from `bound.text` until it is bound again.
    const int rc = bindSqliteValue(st, at, b.bound(), &bound.text);
    if (rc != SQLITE_OK) {
        bound.value.clear(); // what the parameter holds now is not known
        fail(QStringLiteral("No se pudo ejecutar la consulta"));
    }
    bound.value = b.bound();
}

QVariant ReadStatement::value(int column, FieldType type)
{
    sqlite3_stmt* st = st_.get();
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(st, column);
        // Only a number that survives the trip through int is returned as one: 3000000000 would
        // become -1294967296, so it goes through packetValue() as 64 bits.
        if ((type == FieldType::Integer || type == FieldType::SmallInt) && n == qint64(int(n)))
            return int(n);
        return packetValue(QVariant(qlonglong(n)), type);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, column);
        return type == FieldType::Double ? QVariant(d) : packetValue(QVariant(d), type);
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
        return packetValue(QVariant(QByteArray(bytes, sqlite3_column_bytes(st, column))), type);
    }
    default: {
        // Text: sqlite3_column_text before sqlite3_column_bytes, as SQLite asks.
        const unsigned char* text = sqlite3_column_text(st, column);
        const QString s = utf8(text, sqlite3_column_bytes(st, column));
        switch (type) {
        case FieldType::Text:
            return s;
        case FieldType::FixedText:
            return rightTrimmed(s);
        case FieldType::DateTime: {
            // Text that does not read as a date gives null instead of failing the run.
            const QDateTime dt = dates_.read(s);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        default:
            return packetValue(QVariant(s), type);
        }
    }
    }
}

void ReadStatement::put(int column, FieldType type, zorvik::TypedColumn& out)
{
    // The common values straight into the column; value() gives the same.
    sqlite3_stmt* st = st_.get();
    const int stored = sqlite3_column_type(st, column);
    switch (stored) {
    case SQLITE_NULL:
        return out.appendNull();
    case SQLITE_INTEGER:
        if (type == FieldType::Integer || type == FieldType::SmallInt) {
            const qint64 n = sqlite3_column_int64(st, column);
            if (n == qint64(int(n)))
                return out.appendInt(int(n));
        }
        break;
    case SQLITE_FLOAT:
        if (type == FieldType::Double)
            return out.appendDouble(sqlite3_column_double(st, column));
        break;
    case SQLITE_TEXT:
        if (type == FieldType::Text || type == FieldType::FixedText) {
            // sqlite3_column_text before sqlite3_column_bytes, as SQLite asks.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            int bytes = sqlite3_column_bytes(st, column);
            budget_.take(bytes); // before the value is copied
            if (type == FieldType::FixedText)
                bytes = int(zorvik::lengthWithoutTrailingBlanks(text, bytes));
            if (out.appendUtf8(text, bytes))
                return;
            return out.append(value(column, type)); // counted already
        }
        break;
    default:
        break;
    }
    // A text or a blob is counted before value() copies it.
    if (stored == SQLITE_TEXT || stored == SQLITE_BLOB)
        budget_.take(sqlite3_column_bytes(st, column));
    out.append(value(column, type));
}

void ReadStatement::begin(const Bindings& bindings, QList<zorvik::ColumnDef>& columns)
{
    sqlite3_stmt* st = st_.get();
    for (qsizetype i = 0; i < bindings.size(); ++i)
        bind(i, bindings[i]);
    rc_ = sqlite3_step(st);
    if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE)
        fail(QStringLiteral("No se pudo ejecutar la consulta"));
    if (!described_ || !described_->settled)
        described_ = describe(st, rc_ == SQLITE_ROW);
    // Shared with the description, not copied: read only through const.
    columns = std::as_const(described_)->columns;
    const int n = int(columns.size());
    types_.resize(n);
    for (int i = 0; i < n; ++i)
        types_[i] = columns[i].type;
    budget_.restart();
}

bool ReadStatement::stepRows(zorvik::RowTable& rows, int maxRows)
{
    sqlite3_stmt* st = st_.get();
    const int n = int(types_.size());
    rows.reserveColumns(n);
    // The columns stay where they are while rows are filled in: each is
    // looked up once, not once a value.
    QVarLengthArray<zorvik::TypedColumn*, 32> filled(n);
    for (int i = 0; i < n; ++i)
        filled[i] = &rows.columnToFill(i);
    for (int read = 0; rc_ == SQLITE_ROW && read < maxRows; ++read) {
        for (int i = 0; i < n; ++i)
            put(i, types_[i], *filled[i]); // counts what it copies
        rows.endFilledRow(n);
        rc_ = sqlite3_step(st);
    }
    if (rc_ != SQLITE_ROW && rc_ != SQLITE_DONE)
        fail(QStringLiteral("No se pudo leer el resultado de la consulta"));
    return rc_ == SQLITE_ROW;
}

void ReadStatement::finish() noexcept
{
    // Ends the read and releases the file's lock; the bound values stay
    // until the next run binds every parameter again: the statement keeps
    // their buffers instead of allocating them anew (the rules of bound_).
    sqlite3_reset(st_.get());
    rc_ = SQLITE_DONE;
}

void ReadStatement::run(const Bindings& bindings, zorvik::PacketSink into)
{
    into.rows.clear(); // a failed run leaves no rows
    const Timed timed(guard_);
    try {
        begin(bindings, into.columns);
        stepRows(into.rows, kAllRows);
    } catch (const UserError&) {
        into.rows.clear(); // nothing half read
        finish();
        throw;
    }
    finish();
}

void ReadStatement::start(const Bindings& bindings, QList<zorvik::ColumnDef>& columns)
{
    const Timed timed(guard_);
    try {
        begin(bindings, columns);
    } catch (const UserError&) {
        finish();
        throw;
    }
}

bool ReadStatement::step(zorvik::RowTable& rows, int maxRows)
{
    const Timed timed(guard_);
    try {
        return stepRows(rows, maxRows);
    } catch (const UserError&) {
        dropUnendedRow(rows);
        finish();
        throw;
    }
}

ReadStatementCache::ReadStatementCache(Driver& driver, SqliteReaderGuard& guard, sqlite3* db)
    : driver_(driver),
      guard_(guard),
      db_(db)
{
    SqliteReadBudget::limit(db);
}

ReadStatement& ReadStatementCache::get(const QString& text)
{
    return entries_.get(text, [&] { return ReadStatement(driver_, guard_, db_, text); });
}

} // namespace appsrv
