/*
 * Answers reads and writes of one table with SQL built from its TableDef, binding the values a
 * client sends. A read goes through readStatement(), which adds the company and user limits, and
 * on to the driver as a packet or a stream. A single change runs prepare(), statement() and
 * write(); a batch does likewise, except that its inserts share one positional statement through
 * insertShape() and writeInsert(). Statements are prepared before the transaction opens, grants
 * are read again inside it, and an update or delete that finds no row becomes a conflict.
 */
#include "appserver/TableProvider.h"

#include "appserver/ColumnTypes.h"
#include "appserver/ConflictHistory.h"
#include "appserver/Refusals.h"
#include "appserver/StoredForm.h"
#include "appserver/StoredRowWriter.h"
#include "appserver/WriteTransaction.h"
#include "components/AuditColumns.h"
#include "components/RecordConflict.h"
#include "components/TextWidth.h"
#include "components/UserError.h"

#include <QStringList>

namespace appsrv {

using zorvik::ColumnDef;
using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::ParamList;
using zorvik::RecordChange;
using zorvik::Row;
using zorvik::UserError;

namespace {

// The names or labels of the key columns, in table order, comma-separated.
QString joinKeys(const TableDef& t, QString ColumnSpec::*part)
{
    // The pointer to member picks the field, so one loop gives both the ORDER BY list (names) and
    // the list in the duplicate-key message (labels). For notesTable() the names give "COD_EMPR,
    // NOM_FORM, LLA_NOTA".
    QStringList out;
    for (const ColumnSpec& c : t.columns)
        if (c.key)
            out << c.*part;
    return out.join(QStringLiteral(", "));
}

// "abc%_" -> "abc\%\_%": the value matched literally at the start, or
// "%abc\%\_%" anywhere.
QString likePattern(const QString& value, bool anywhere)
{
    QString out;
    // Room for the two outer wildcards and a few escapes; more of them only make the string grow.
    out.reserve(value.size() + 5);
    if (anywhere)
        out += QLatin1Char('%');
    for (const QChar c : value) {
        // The backslash is escaped too because the ESCAPE clause names it: left bare, it would
        // change the meaning of the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('%');
    return out;
}

enum class FilterOp { Equal, AtLeast, AtMost, BeginsWith, Contains };

struct FilterName {
    // Still as the client spelled it; readStatement() looks it up in the table before use.
    QString column;
    FilterOp op = FilterOp::Equal;
};

FilterName parseFilterName(const QString& name)
{
    static constexpr std::pair<const char*, FilterOp> suffixes[] = {{"__GE", FilterOp::AtLeast},
                                                                    {"__LE", FilterOp::AtMost},
                                                                    {"__LIKE", FilterOp::BeginsWith},
                                                                    {"__CONTAINS", FilterOp::Contains}};
    // No suffix is the ending of another, so their order does not matter. "ACT_HORA__GE" gives
    // ACT_HORA with AtLeast; a name without a suffix is taken whole and compared for equality.
    for (const auto& [suffix, op] : suffixes) {
        const QLatin1String s(suffix);
        if (name.endsWith(s, Qt::CaseInsensitive))
            return {name.left(name.size() - s.size()), op};
    }
    return {name, FilterOp::Equal};
}

} // namespace

// The packet columns, the key order and both indexes are worked out once, so the table description
// must not change while the provider lives. user_ is -1 for a table without a user column, and the
// user rules are skipped then.
TableProvider::TableProvider(QString name, Driver& driver, const TableDef& table, CompanyAccess& access)
    : Provider(std::move(name)),
      driver_(driver),
      table_(table),
      access_(access),
      packetColumns_(table.packetColumns()),
      keyOrder_(joinKeys(table, &ColumnSpec::name)),
      company_(table.indexOf(table.companyColumn)),
      user_(table.userColumn.isEmpty() ? -1 : table.indexOf(table.userColumn))
{
    // Both columns have to be keys so that requireKeys() refuses a new row that leaves one of them
    // out.
    Q_ASSERT(company_ >= 0 && table.columns[company_].key);
    Q_ASSERT(table.userColumn.isEmpty() || (user_ >= 0 && table.columns[user_].key));
}

void TableProvider::requireOwnUser(const QVariant& value) const
{
    // Padding and letter case do not count: "ana  " passes for the user ANA. A null value becomes
    // empty text, which matches no user that has a name.
    if (rightTrimmed(value.toString()).compare(access_.user(), Qt::CaseInsensitive) != 0)
        throw UserError(
            QStringLiteral("El usuario %1 no puede leer ni cambiar los registros de %2 de otro usuario (%3).")
                .arg(access_.user(), table_.name, rightTrimmed(value.toString())));
}

// Only the signed-in user's rows (bound as :zuser), whatever the filters say.
QString TableProvider::userCondition() const
{
    // UPPER on both sides keeps the statement in step with requireOwnUser(), which ignores case as
    // well.
    return QStringLiteral("UPPER(%1) = UPPER(:zuser)").arg(table_.userColumn);
}

QString TableProvider::storedColumn(const ColumnSpec& column) const
{
    // The form used to compare a column with its original value in a write. Filters use
    // comparableDateTime() and the select list selectedDateTime(), so a change to one of the three
    // does not carry over to the others.
    return column.type == FieldType::DateTime ? driver_.storedDateTime(column.name) : column.name;
}

DataPacket TableProvider::fetch(const QString& commandText, const ParamList& params)
{
    Bindings bindings;
    const QString text = readStatement(commandText, params, bindings);
    return read(text, bindings);
}

std::unique_ptr<RowCursor> TableProvider::openStream(const QString& commandText, const ParamList& params,
                                                     QList<ColumnDef>& columns)
{
    Bindings bindings;
    const QString text = readStatement(commandText, params, bindings);
    std::unique_ptr<RowCursor> cursor = driver_.streamRecords(text, bindings, table_);
    // Assigned after the stream has opened, so a refusal or a failure leaves the caller's list as
    // it was.
    columns = packetColumns_;
    return cursor;
}

QString TableProvider::readStatement(const QString& commandText, const ParamList& params, Bindings& bindings)
{
    // The dataset's own statement or none: conditions come as params only.
    const QString sent = commandText.trimmed();
    // The match is exact and case-sensitive, apart from blanks around the text. What was sent is
    // not run even when it matches: the statement is built below with explicit columns.
    if (!sent.isEmpty() && sent != QStringLiteral("SELECT * FROM ") + table_.name)
        throw UserError(QStringLiteral("El proveedor \"%1\" solo admite la consulta \"SELECT * FROM %2\"; "
                                       "las condiciones se envían como parámetros.")
                            .arg(name(), table_.name));

    QStringList select;
    for (const ColumnSpec& c : table_.columns) {
        const QString stored = c.type == FieldType::DateTime ? driver_.selectedDateTime(c.name) : c.name;
        // An expression gets its column's name back through the alias. The list keeps table order
        // because StoredRowWriter takes values by position.
        select << (stored == c.name ? c.name : QStringLiteral("%1 AS %2").arg(stored, c.name));
    }
    QStringList where;
    // Assigned, not appended, so anything the caller's list held is dropped. The user is bound
    // whatever the filters are, since either company condition below refers to :zuser.
    bindings = {{QStringLiteral("zuser"), access_.user()}};
    std::optional<QVariant> company; // of an equality filter
    for (const zorvik::ParamValue& p : params) {
        const FilterName f = parseFilterName(p.name);
        const int idx = table_.indexOf(f.column);
        if (idx < 0)
            throw UserError(
                QStringLiteral("El filtro \"%1\" no corresponde a ninguna columna de %2.").arg(p.name, table_.name));
        const ColumnSpec& col = table_.columns[idx];
        // Numbering by the bindings so far keeps placeholders apart when two filters name one
        // column: COD_CUEN__GE and COD_CUEN__LE become :f1 and :f2, as zuser holds place 0. A null
        // filter binds nothing and uses up no number.
        const QString ph = QStringLiteral("f%1").arg(bindings.size());
        // In SQL "= NULL" is true for no row, so equality with null is written as IS NULL. The
        // other operators have no such counterpart and are refused.
        if (p.value.isNull()) {
            if (f.op != FilterOp::Equal)
                throw UserError(QStringLiteral("El filtro \"%1\" no tiene valor.").arg(p.name));
            where << col.name + QStringLiteral(" IS NULL");
            continue;
        }
        const bool dateTime = col.type == FieldType::DateTime;
        // Column and placeholder pass through the same driver expression, so that both sides are
        // compared in one form.
        const QString left = dateTime ? driver_.comparableDateTime(col.name) : col.name;
        const QString right = dateTime ? driver_.comparableDateTime(QLatin1Char(':') + ph) : QLatin1Char(':') + ph;
        switch (f.op) {
        case FilterOp::Equal:
            where << QStringLiteral("%1 = %2").arg(left, right);
            break;
        case FilterOp::AtLeast:
            where << QStringLiteral("%1 >= %2").arg(left, right);
            break;
        case FilterOp::AtMost:
            where << QStringLiteral("%1 <= %2").arg(left, right);
            break;
        case FilterOp::BeginsWith:
        case FilterOp::Contains: {
            const bool anywhere = f.op == FilterOp::Contains;
            if (!zorvik::isTextType(col.type))
                throw UserError(
                    QStringLiteral("El filtro \"%1\" (%2) solo se aplica a columnas de texto.")
                        .arg(p.name, anywhere ? QStringLiteral("contiene") : QStringLiteral("empieza por")));
            where << QStringLiteral("%1 %2 :%3 ESCAPE '\\'").arg(col.name, driver_.caseInsensitiveLike(), ph);
            bindings.append({ph, likePattern(p.value.toString(), anywhere)});
            // The pattern is bound already, so the common path below, which would bind the
            // placeholder again, is skipped. So are its company and user checks; the conditions
            // added after the loop still limit the rows.
            continue;
        }
        }
        // With false, neither the column's width nor its check applies: a filter only has to find
        // rows.
        const QVariant value = storedValue(p.value, col, false);
        // Asking for another company by name is refused, not answered empty.
        if (idx == company_ && f.op == FilterOp::Equal) {
            // With two equality filters on the company, each is checked and the last one kept.
            // Both conditions stay in the WHERE, so two different companies match nothing.
            access_.require(value.toInt());
            company = value;
        }
        // idx is never negative here, so a table without a user column, where user_ is -1, does
        // not get in.
        if (idx == user_ && f.op == FilterOp::Equal)
            requireOwnUser(value);
        bindings.append({ph, value});
    }
    // Only the user's companies, whatever the filters say; for one company
    // asked by name the database checks it once, not row by row.
    if (company) {
        where << CompanyAccess::grantCondition(QStringLiteral("zcompany"), QStringLiteral("zuser"));
        bindings.append({QStringLiteral("zcompany"), *company});
    } else {
        where << CompanyAccess::restriction(table_.companyColumn, QStringLiteral("zuser"));
    }
    if (user_ >= 0)
        where << userCondition();
    // A company condition has been added in either branch, so the WHERE is never empty. The arg()
    // with four strings replaces the markers in one pass, so a "%1" inside one of the joined
    // pieces would not be expanded again.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
        .arg(select.join(QStringLiteral(", ")), table_.name, where.join(QStringLiteral(" AND ")), keyOrder_);
}

DataPacket TableProvider::read(const QString& text, const Bindings& bindings)
{
    DataPacket packet;
    packet.columns = packetColumns_;
    // The writer fills packet.rows in place. A row with a note of stored forms holds one value
    // more than packet.columns describes.
    StoredRowWriter rows(table_, driver_.fixedTextIgnoresTrailingBlanks(), dates_, packet.rows);
    driver_.readRecords(text, bindings, rows);
    return packet;
}

// Maps positions in the client's column list to positions in the table: entry i of the result is
// the table index of the client's column i. Clients may therefore send columns in any order, and
// the methods that take `indexes` beside a row of values rely on the two running in step.
QList<int> TableProvider::tableIndexes(const QList<ColumnDef>& columns) const
{
    QList<int> out;
    out.reserve(columns.size());
    for (const ColumnDef& c : columns) {
        const int idx = table_.indexOf(c.name);
        if (idx < 0)
            throw UserError(QStringLiteral("La columna \"%1\" no pertenece a la tabla %2; el cambio no se guardó.")
                                .arg(c.name, table_.name));
        // Compared by index, so cod_empr after COD_EMPR is caught too. prepare() also needs this:
        // it concludes from the number of columns that none is missing.
        if (out.contains(idx))
            throw UserError(
                QStringLiteral("La columna \"%1\" aparece dos veces en el cambio; no se guardó.").arg(c.name));
        out.append(idx);
    }
    return out;
}

// Turns a client's value into the one to bind. The order matters: conversion to the column's type
// first, then the refusal of characters, then the trimming, so that check and width see the text
// as it will be bound. checkWidth is true for values to be written, and false for filters,
// original values and the company lookup.
QVariant TableProvider::storedValue(const QVariant& value, const ColumnSpec& column, bool checkWidth) const
{
    // Null passes without any check; keeping it out of the key is left to requireKeys().
    if (value.isNull())
        return {};
    QVariant v = zorvik::isTextType(column.type) ? QVariant(value.toString())
                                                 : zorvik::convertForField(value, column.type, column.label);
    if (zorvik::isTextType(column.type)) {
        const QString text = v.toString();
        // Neither backend keeps these as sent: PostgreSQL refuses a null
        // character, and a lone half of a surrogate pair becomes another
        // character in UTF-8.
        if (!QStringView(text).isValidUtf16() || text.contains(QChar(u'\0')))
            throw UserError(
                QStringLiteral("El valor del campo \"%1\" contiene un carácter que la base de datos no puede "
                               "guardar tal como está (un carácter nulo o un carácter Unicode incompleto). "
                               "Corrija el valor e intente de nuevo.")
                    .arg(column.label));
    }
    // Trimmed before the width is measured, so "AB   " fits a column of size 2. A Text column
    // keeps its trailing blanks.
    if (column.type == FieldType::FixedText)
        v = rightTrimmed(v.toString());
    if (checkWidth && column.check)
        if (const QString refused = column.check(v); !refused.isEmpty())
            throw UserError(refused);
    // Characters as both databases count them (a surrogate pair is one).
    if (const qsizetype chars = checkWidth && column.size > 0 ? zorvik::characterCount(v.toString()) : 0;
        chars > column.size)
        throw UserError(zorvik::tooWideRefusal(column.label, chars, column.size));
    return bindValue(v, column.type);
}

void TableProvider::requireKeys(const QList<int>& indexes, const Row& values) const
{
    // The loop goes over the table, not over the change, so that a key column the client left out
    // is noticed as well.
    for (int k = 0; k < table_.columns.size(); ++k) {
        const ColumnSpec& col = table_.columns[k];
        if (!col.key)
            continue;
        const qsizetype pos = indexes.indexOf(k);
        // A missing column, a null and text of nothing but blanks all count as empty. Zero in a
        // numeric key is a value and passes.
        const bool empty = pos < 0 || values[pos].isNull() ||
                           (zorvik::isTextType(col.type) && rightTrimmed(values[pos].toString()).isEmpty());
        if (empty)
            throw UserError(
                QStringLiteral("El campo \"%1\" no puede quedar vacío: forma parte de la llave del registro.")
                    .arg(col.label));
    }
}

// Gives the prepared query for a text, from the cache when it has one for the current connection.
// The query belongs to the cache, so the reference should be used up before another statement is
// asked for.
QSqlQuery& TableProvider::statement(const QString& text)
{
    if (generation_ != driver_.generation()) {
        statements_.clear(); // prepared on a connection that is gone
        generation_ = driver_.generation();
    }
    return statements_.get(text, [&] {
        QSqlQuery q(driver_.database());
        // These statements write and return no rows to go back through, so Qt need not keep
        // results.
        q.setForwardOnly(true);
        if (!q.prepare(text)) {
            // PostgreSQL takes the table's lock to prepare: another user may hold it.
            if (driver_.classify(q.lastError()) == Failure::Busy)
                refuseFailedWrite(q.lastError(), text);
            // Busy does not get this far, because refuseFailedWrite() throws in each case.
            throw statementFailure(QStringLiteral("No se pudo preparar la sentencia"), q.lastError(), text);
        }
        return q;
    });
}

// Does not return: each case throws, or breaks to the general failure after the switch. The
// callers depend on it. Without the throw, write() would go on to report a conflict and
// writeInsert() would end as if the row had been stored.
void TableProvider::refuseFailedWrite(const QSqlError& error, const QString& text) const
{
    switch (driver_.classify(error)) {
    case Failure::DuplicateKey:
        throw UserError(
            QStringLiteral("Ya existe un registro con la misma llave (%1): el registro está duplicado y no se guardó.")
                .arg(joinKeys(table_, &ColumnSpec::label)));
    case Failure::ForeignKey:
        throw UserError(QStringLiteral(
            "El registro se refiere a datos que no existen (por ejemplo, una empresa no registrada); no se guardó."));
    case Failure::NotNull:
        throw statementFailure(QStringLiteral("Falta un valor obligatorio; el registro no se guardó"), error, text);
    case Failure::Busy:
        throw UserError(busyWriteRefusal(), statementDetail(error, text));
    case Failure::ReadOnly:
    case Failure::Other:
        break;
    }
    throw statementFailure(QStringLiteral("No se pudo guardar el registro"), error, text);
}

bool TableProvider::stamped(int column) const
{
    // The comparison is case-sensitive, whereas stampAudit() finds the same columns regardless of
    // case, so a description must spell them exactly as the audit constants do.
    const QString& name = table_.columns[column].name;
    return name == zorvik::audit::kUser || name == zorvik::audit::kTime || name == zorvik::audit::kOperation;
}

// The audit columns the table has, as the write's own values: a client
// cannot sign a row with another user's name or another time.
void TableProvider::stampAudit(RecordChange::Kind kind, QStringList& names, QStringList& values,
                               QStringList& assignments, Bindings& bindings) const
{
    const bool inserting = kind == RecordChange::Kind::Insert;
    // One call feeds both kinds of statement: names and values go into an INSERT, assignments into
    // an UPDATE, and prepare() uses the lists its text needs. An audit column the table lacks is
    // passed over.
    const auto stamp = [&](QLatin1String column, const QString& value) {
        if (table_.indexOf(column) < 0)
            return;
        names << column;
        values << value;
        assignments << column + QStringLiteral(" = ") + value;
    };
    stamp(zorvik::audit::kUser, QStringLiteral(":zstampuser"));
    // An expression inside the statement itself, so unlike the user it needs no binding.
    stamp(zorvik::audit::kTime, driver_.clockExpression());
    stamp(zorvik::audit::kOperation,
          QStringLiteral("'%1'").arg(inserting ? zorvik::audit::kInserted : zorvik::audit::kModified));
    // Bound under the same test that put :zstampuser into the text, so that the binding has its
    // placeholder.
    if (table_.indexOf(zorvik::audit::kUser) >= 0)
        bindings.append({QStringLiteral("zstampuser"), access_.user()});
}

int TableProvider::companyOf(const QList<int>& indexes, const Row& values) const
{
    const ColumnSpec& col = table_.columns[company_];
    // A change without the company column would give index -1, a null value and so company 0. The
    // callers rule that out first, through requireKeys() for new values and a null test for
    // original ones.
    return storedValue(values.value(indexes.indexOf(company_)), col, false).toInt();
}

// The database gives the identity: an insert leaves it out, an update never
// sets it, and a row read with one is found by it too, so that a row whose
// key changed meanwhile is still the one compared.
void TableProvider::identityCondition(const RecordChange& change, qsizetype i, Bindings& bindings,
                                      QStringList& conditions) const
{
    if (change.kind == RecordChange::Kind::Insert)
        return;
    const QVariant old = change.oldValues[i];
    // A null new value is accepted, as it asks for no other identity. The kind is tested first
    // because a delete need not carry new values at all.
    if (change.kind == RecordChange::Kind::Update && !change.newValues[i].isNull() &&
        !zorvik::sameValue(change.newValues[i], old))
        throw UserError(QStringLiteral("La identidad del registro la da la base de datos y no se puede cambiar; "
                                       "no se guardó ningún cambio. Vuelva a consultar el registro."));
    if (old.isNull())
        return; // read before it was given (just inserted): the other columns find the row
    const ColumnSpec& col = table_.columns[table_.identityIndex()];
    // prepare() skips its own condition at this position, so the placeholder is used once.
    const QString ph = QStringLiteral("o%1").arg(i);
    bindings.append({ph, storedValue(old, col, false)});
    conditions << QStringLiteral("%1 = :%2").arg(col.name, ph);
}

// Who changed the record since it was read, where the history follows it
// by its identity.
QList<zorvik::ChangeNote> TableProvider::historySinceRead(const RecordChange& change, const QList<int>& idx) const
{
    const int identity = table_.identityIndex();
    const qsizetype at = idx.indexOf(identity);
    // Without an identity to follow there are no notes, and the conflict is reported without them.
    // For a table with no identity column the search for -1 finds nothing either.
    if (identity < 0 || at < 0 || change.oldValues.value(at).isNull())
        return {};
    QHash<QString, QString> read;
    for (qsizetype i = 0; i < idx.size(); ++i) {
        const ColumnSpec& col = table_.columns[idx[i]];
        // Column names in upper case and values as historyText() writes them: this is the row as
        // the client read it, for changesSinceRead() to compare with.
        read.insert(col.name.toUpper(), historyText(change.oldValues.value(i), col.type));
    }
    return changesSinceRead(driver_, table_, change.oldValues.value(at).toLongLong(), read);
}

void TableProvider::applyChange(const RecordChange& change)
{
    const Prepared prepared = prepare(change);
    // Prepared before the transaction begins: PostgreSQL takes the table's
    // lock to prepare, and a connection opened again starts without it.
    QSqlQuery& q = statement(prepared.text);
    WriteTransaction tx(driver_);
    // A single change has no set of companies already checked, so nullptr makes write() ask for
    // the grant itself. If it throws, commit() is not reached.
    write(prepared, nullptr, q);
    tx.commit();
}

void TableProvider::applyChanges(const QList<RecordChange>& changes, const QString& batch)
{
    // Puts the record's place before the message, "Registro 3 de 10: " for i = 2. A conflict is
    // tested for first because it is also a UserError, and it must stay a conflict for whoever
    // catches it.
    const auto refuseAt = [&changes](qsizetype i, const UserError& e) {
        const QString at = QStringLiteral("Registro %1 de %2: ").arg(i + 1).arg(changes.size());
        if (dynamic_cast<const zorvik::RecordConflict*>(&e))
            throw zorvik::RecordConflict(at + e.message());
        throw UserError(at + e.message(), e.detail());
    };
    // The statements are prepared before the transaction begins, as
    // applyChange prepares its one (the inserts share one statement).
    InsertShape inserts;
    QSet<QString> prepared;
    // Preparing ahead ends at kMaxStatements different texts; what lies beyond is prepared when
    // the second loop reaches it.
    for (qsizetype i = 0; i < changes.size() && prepared.size() < qsizetype(kMaxStatements); ++i) {
        try {
            // Updates and deletes go through all the checks of prepare() here, before the
            // transaction. An insert has only its column names checked; its values wait for
            // writeInsert().
            const QString text = changes[i].kind == RecordChange::Kind::Insert ? insertShape(changes[i], inserts).text
                                                                               : prepare(changes[i]).text;
            if (!prepared.contains(text)) {
                statement(text);
                prepared.insert(text);
            }
        } catch (const UserError& e) {
            refuseAt(i, e);
        }
    }
    // Each change is checked as applyChange checks it, inside the one
    // transaction: a refused one rolls back all of them.
    WriteTransaction tx(driver_);
    driver_.setHistoryBatch(batch);
    QSet<int> companiesChecked; // within the transaction, each company once
    for (qsizetype i = 0; i < changes.size(); ++i) {
        try {
            if (changes[i].kind == RecordChange::Kind::Insert) {
                writeInsert(changes[i], inserts, companiesChecked);
            } else {
                // The statement() call below may drop the query this points to. The text of the
                // shape stays, so the next insert only has to ask for its query again.
                inserts.query = nullptr;
                // The first loop kept just the text, so checks and bindings are made anew here.
                const Prepared p = prepare(changes[i]);
                write(p, &companiesChecked, statement(p.text));
            }
        } catch (const UserError& e) {
            if (driver_.connectionLost())
                throw; // the server tells it as a lost connection
            refuseAt(i, e);
        }
    }
    tx.commit();
}

// Builds the insert for a list of columns, or gives back the one at hand while the list stays the
// same, order included. A batch of equal inserts thus resolves its names and joins its text once.
const TableProvider::InsertShape& TableProvider::insertShape(const RecordChange& change, InsertShape& shape) const
{
    if (shape.text.isEmpty() || shape.columns != change.columns) {
        shape = InsertShape{change.columns, tableIndexes(change.columns), {}, false, {}};
        QStringList names, values;
        for (qsizetype i = 0; i < shape.indexes.size(); ++i) {
            const int k = shape.indexes[i];
            // Values a client sends for the identity or the audit columns are ignored, not
            // refused. `written` keeps the client's positions of the remaining ones, in the order
            // of their question marks.
            if (table_.columns[k].identity || stamped(k))
                continue;
            names << table_.columns[k].name;
            values << QStringLiteral("?");
            shape.written << int(i);
        }
        // This question mark follows those of `written`, and writeInsert() appends the user last;
        // the two orders must change together. With four columns written and a user column there
        // are five marks and five values. Time and operation stand in the text and take no value.
        if (table_.indexOf(zorvik::audit::kUser) >= 0) {
            names << zorvik::audit::kUser;
            values << QStringLiteral("?");
            shape.user = true;
        }
        if (table_.indexOf(zorvik::audit::kTime) >= 0) {
            names << zorvik::audit::kTime;
            values << driver_.clockExpression();
        }
        if (table_.indexOf(zorvik::audit::kOperation) >= 0) {
            names << zorvik::audit::kOperation;
            values << QStringLiteral("'%1'").arg(zorvik::audit::kInserted);
        }
        shape.text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table_.name, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return shape;
}

void TableProvider::writeInsert(const RecordChange& change, InsertShape& shape, QSet<int>& companiesChecked)
{
    insertShape(change, shape);
    const qsizetype n = shape.indexes.size();
    // One value more than the columns is allowed for a trailing note, which an insert does not
    // use. This comes before the values are read by position below.
    if ((change.newValues.size() != n && change.newValues.size() != n + 1) || n == 0)
        throw UserError(
            QStringLiteral("El cambio enviado a %1 no trae un valor por columna; no se guardó.").arg(table_.name));
    requireKeys(shape.indexes, change.newValues);
    const int company = companyOf(shape.indexes, change.newValues);
    if (!companiesChecked.contains(company)) {
        access_.require(company);
        access_.requireNow(company); // read inside the transaction, as applyChange does
        companiesChecked.insert(company);
    }
    if (user_ >= 0)
        requireOwnUser(change.newValues.value(shape.indexes.indexOf(user_)));
    // The statement stays the cache's while no other is asked for (the
    // batch forgets it when another kind of change comes between).
    QSqlQuery& q = shape.query ? *shape.query : statement(shape.text);
    shape.query = &q;
    values_.clear(); // keeps its capacity from insert to insert
    for (const int i : shape.written)
        values_.append(storedValue(change.newValues[i], table_.columns[shape.indexes[i]], true));
    if (shape.user)
        values_.append(access_.user());
    QSqlError error;
    if (!driver_.execBound(q, values_, error)) {
        // Finished before the refusal too, since the query stays in the cache to be bound and run
        // again.
        q.finish();
        refuseFailedWrite(error, shape.text);
    }
    q.finish();
}

// Checks a change and turns it into statement text and bindings, without touching the stored rows.
// Column count, keys, companies and user are checked before any SQL is put together. Placeholders
// are numbered by the client's position: the column at position 2 may bind :n2 for its new value
// and :o2 for its original one. Changes of the same shape thus give the same text and can share a
// prepared statement.
TableProvider::Prepared TableProvider::prepare(const RecordChange& change)
{
    const QList<int> idx = tableIndexes(change.columns);
    const qsizetype n = idx.size();
    const bool needsOld = change.kind != RecordChange::Kind::Insert;
    const bool needsNew = change.kind != RecordChange::Kind::Delete;
    // A row read may end with the note of its stored forms (StoredForm.h);
    // the client sends it back after the original values, and in the new
    // ones too, where it means nothing.
    const auto fits = [n](const Row& values) { return values.size() == n || values.size() == n + 1; };
    if ((needsNew && !fits(change.newValues)) || (needsOld && !fits(change.oldValues)) || n == 0)
        throw UserError(
            QStringLiteral("El cambio enviado a %1 no trae un valor por columna; no se guardó.").arg(table_.name));
    // The identity may be left out: a client that never read it finds the
    // row by its other columns.
    const int identity = table_.identityIndex();
    // For parameterTable() this means 21 columns with IDE_ECPR or 20 without it. As tableIndexes()
    // has refused repeats, the right number proves that each column is there.
    if (needsOld && n != table_.columns.size() - (identity >= 0 && !idx.contains(identity) ? 1 : 0))
        throw UserError(
            QStringLiteral("Para modificar o borrar un registro de %1 el cambio debe traer el valor original de "
                           "todas sus columnas; no se guardó.")
                .arg(table_.name));
    if (needsNew)
        requireKeys(idx, change.newValues);
    // companyOf() would read a null as company 0, and the access check would then be about a
    // company the client never named.
    if (needsOld && change.oldValues.value(idx.indexOf(company_)).isNull())
        throw UserError(QStringLiteral("El cambio enviado a %1 no trae la empresa original del registro; no se guardó.")
                            .arg(table_.name));
    const int oldCompany = needsOld ? companyOf(idx, change.oldValues) : 0;
    const int newCompany = needsNew ? companyOf(idx, change.newValues) : 0;
    // An update may move a row from one company to another, so the user needs access to both.
    if (needsOld)
        access_.require(oldCompany);
    if (needsNew)
        access_.require(newCompany);
    if (user_ >= 0) {
        if (needsOld)
            requireOwnUser(change.oldValues.value(idx.indexOf(user_)));
        if (needsNew)
            requireOwnUser(change.newValues.value(idx.indexOf(user_)));
    }

    Bindings bindings;
    QStringList assignments, names, placeholders, conditions;
    for (qsizetype i = 0; i < n; ++i) {
        const ColumnSpec& col = table_.columns[idx[i]];
        if (col.identity) {
            identityCondition(change, i, bindings, conditions);
            continue;
        }
        // Audit columns take no new value from the client, but their original values still join
        // the conditions below. A row stamped again since it was read therefore no longer matches.
        if (needsNew && !stamped(idx[i])) {
            const QString ph = QStringLiteral("n%1").arg(i);
            // Converted even when unchanged, so an update can be refused for a column it would not
            // write.
            const QVariant value = storedValue(change.newValues[i], col, true);
            names << col.name;
            placeholders << QLatin1Char(':') + ph;
            // An update writes only what changed: the other columns keep
            // what is stored, in whatever form another program wrote it.
            const bool changed = !needsOld || !zorvik::sameValue(change.newValues[i], change.oldValues[i]);
            // Always true for an insert, so each placeholder in its VALUES list has a binding.
            if (changed) {
                bindings.append({ph, value});
                assignments << QStringLiteral("%1 = :%2").arg(col.name, ph);
            }
        }
        if (needsOld) {
            const QString ph = QStringLiteral("o%1").arg(i);
            // What the client read can differ from what is stored, as with trimmed blanks; the
            // note then supplies the stored value to compare with. Notes are filed under the
            // table's column index, hence idx[i] and not i.
            const std::optional<QVariant> stored =
                StoredFormNote::storedForm(change.oldValues, n, idx[i], change.oldValues[i]);
            const QVariant value = stored ? *stored : storedValue(change.oldValues[i], col, false);
            bindings.append({ph, value});
            // In SQL "NULL = NULL" is not true, so with a plain equals sign a row with an empty
            // column would never be found again. Only a key column with a value does without the
            // null-safe operator.
            const QString op = col.key && !value.isNull() ? QStringLiteral("=") : driver_.nullSafeEqual();
            conditions << QStringLiteral("%1 %2 :%3").arg(storedColumn(col), op, ph);
        }
    }
    if (needsNew)
        stampAudit(change.kind, names, placeholders, assignments, bindings);
    if (needsOld) {
        // The stored row's company, not the one the client names.
        conditions << CompanyAccess::restriction(table_.companyColumn, QStringLiteral("zuser"));
        if (user_ >= 0)
            conditions << userCondition();
        // One binding serves both conditions; an insert has neither and goes without it.
        bindings.append({QStringLiteral("zuser"), access_.user()});
    }
    // Reached without assignments only when the table has no audit columns, as stampAudit() adds
    // its own otherwise. Setting a column to itself keeps the UPDATE valid and its row count
    // meaningful.
    if (change.kind == RecordChange::Kind::Update &&
        assignments.isEmpty()) // nothing changed: the row must still be there
        assignments << QStringLiteral("%1 = %1").arg(table_.columns[idx[0]].name);

    QString text;
    switch (change.kind) {
    case RecordChange::Kind::Insert:
        text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table_.name, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        break;
    case RecordChange::Kind::Update:
        text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(table_.name, assignments.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
        break;
    case RecordChange::Kind::Delete:
        text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_.name, conditions.join(QStringLiteral(" AND ")));
        break;
    }

    // Holds a pointer to the change, not a copy, so the change must outlive the result. The
    // companies are optional because an insert has no old one and a delete no new one, and write()
    // skips the check for an absent one.
    return Prepared{std::move(text),
                    std::move(bindings),
                    needsOld ? std::optional<int>(oldCompany) : std::nullopt,
                    needsNew ? std::optional<int>(newCompany) : std::nullopt,
                    &change,
                    idx};
}

void TableProvider::write(const Prepared& change, QSet<int>* companiesChecked, QSqlQuery& q)
{
    // Read inside the transaction: a company revoked before it is not written.
    if (change.newCompany && !(companiesChecked && companiesChecked->contains(*change.newCompany))) {
        // Only the new company is asked for beforehand; the restriction in the WHERE covers the
        // company of the stored row.
        access_.requireNow(*change.newCompany);
        if (companiesChecked)
            companiesChecked->insert(*change.newCompany);
    }
    // A cached query may still hold the values of an earlier change. The same text has the same
    // placeholders, so all of them are overwritten.
    for (const Binding& b : change.bindings)
        q.bindValue(QLatin1Char(':') + b.placeholder, b.bound());
    const bool ok = q.exec();
    // Read before finish(), like the error below: an inactive query no longer tells its row count,
    // and finish() clears the error.
    const int affected = ok ? q.numRowsAffected() : 0;
    if (!ok) {
        const QSqlError error = q.lastError();
        q.finish();
        refuseFailedWrite(error, change.text);
    }
    q.finish();
    // The row is gone, one of its values differs from the original, or the company condition
    // failed. The grant is asked for again first, so that a revoked company is reported as such
    // and not as another user's change.
    if (affected == 0) {
        if (change.oldCompany)
            access_.requireNow(*change.oldCompany); // revoked since the check above
        throw zorvik::RecordConflict(
            QStringLiteral("Otro usuario modificó o borró este registro después de que usted lo leyó; "
                           "no se guardó ningún cambio. Vuelva a consultar el registro e intente de nuevo."),
            historySinceRead(*change.change, change.indexes));
    }
}

} // namespace appsrv
