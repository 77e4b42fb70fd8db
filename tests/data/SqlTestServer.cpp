/*
 * Answers data requests by running SQL on a Qt connection that must already be registered under
 * the given name. A fetch completes the statement for two known providers, binds the parameters by
 * name and copies the result into a packet. A change becomes one INSERT, UPDATE or DELETE on
 * NM_ECOPR, where the row is found by comparing the listed columns with their old values. Failed
 * statements surface as UserError, and fetch and run() add the SQL text to the message.
 */
#include "SqlTestServer.h"

#include "UserError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace nmecopr::test {

using zorvik::UserError;

namespace {

// Judges by the value received, not by the column's declaration. Whatever is neither an integer
// nor a double, date-times included, is described as Text.
zorvik::FieldType typeOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: return zorvik::FieldType::Integer;
    case QMetaType::Double: return zorvik::FieldType::Double;
    default: return zorvik::FieldType::Text;
    }
}

void run(QSqlQuery& q)
{
    if (!q.exec())
        throw UserError(q.lastError().text() + QStringLiteral("\n") + q.lastQuery());
}

// Date-times are stored as ISO text with milliseconds, the form that fetch() parses back. Old
// values pass through here too, so that they compare equal to the stored text when a row is looked
// up.
QVariant bindable(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return v;
}

} // namespace

SqlTestServer::SqlTestServer(QString connectionName) : connection_(std::move(connectionName)) {}

QSqlDatabase SqlTestServer::db() const { return QSqlDatabase::database(connection_); }

zorvik::DataPacket SqlTestServer::fetch(const QString& provider, const QString& commandText,
                                        const zorvik::ParamList& params)
{
    QString sql = commandText;
    if (provider == QStringLiteral("DtsPNmECoPr")) {
        QStringList where;
        // Both %1 take the same name, so a parameter COD_EMPR gives "COD_EMPR = :COD_EMPR". For
        // this provider the parameter names must therefore be column names, and the incoming
        // command must not have a WHERE of its own.
        for (const auto& p : params)
            where << QStringLiteral("%1 = :%1").arg(p.name);
        if (!where.isEmpty())
            sql = sql.trimmed() + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY COD_EMPR, COD_SECC, COD_CONT, COD_CCOS");
    } else if (provider == QStringLiteral("DtsGnEmpre")) {
        // The incoming command is ignored here, and the caller's parameter must be named
        // PSM_COD_EMPR for the binding to match.
        sql = QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR");
    }
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw UserError(q.lastError().text() + QStringLiteral("\n") + sql);
    for (const auto& p : params)
        q.bindValue(QLatin1Char(':') + p.name, p.value);
    run(q);
    zorvik::DataPacket packet;
    const QSqlRecord rec = q.record();
    // Columns come from the result's record rather than from a row, so an empty result still
    // describes them, all as Text.
    for (int i = 0; i < rec.count(); ++i)
        packet.columns.append({rec.fieldName(i), zorvik::FieldType::Text, 0, false});
    bool typed = false;
    while (q.next()) {
        zorvik::Row row;
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            // SQLite hands these columns over as text; they are turned into date-times before the
            // row is stored.
            if (v.metaType().id() == QMetaType::QString && rec.fieldName(i).startsWith(QStringLiteral("ACT_HORA")))
                v = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            row.append(v);
        }
        // The first row alone decides the column types; later rows are appended without another
        // look.
        if (!typed) {
            for (int i = 0; i < row.size(); ++i)
                packet.columns[i].type = typeOf(row[i]);
            typed = true;
        }
        packet.rows.append(row);
    }
    return packet;
}

void SqlTestServer::applyChange(const QString& provider, const zorvik::RecordChange& change)
{
    if (provider != QStringLiteral("DtsPNmECoPr"))
        throw UserError(QStringLiteral("El proveedor %1 solo lee.").arg(provider));
    QStringList names;
    for (const auto& c : change.columns)
        names << c.name;
    QSqlQuery q(db());
    auto whereAll = [&](QStringList& parts) {
        // In SQL, NULL = NULL is not true, so a column whose old value is null needs the second
        // test. It uses two placeholders per column, which is why each old value is bound twice
        // below.
        for (const QString& n : names)
            parts << QStringLiteral("(%1 = ? OR (%1 IS NULL AND ? IS NULL))").arg(n);
    };
    if (change.kind == zorvik::RecordChange::Kind::Insert) {
        QStringList marks(names.size(), QStringLiteral("?"));
        q.prepare(QStringLiteral("INSERT INTO NM_ECOPR (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')));
        for (const QVariant& v : change.newValues)
            q.addBindValue(bindable(v));
    } else if (change.kind == zorvik::RecordChange::Kind::Update) {
        QStringList sets, where;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        whereAll(where);
        q.prepare(QStringLiteral("UPDATE NM_ECOPR SET %1 WHERE %2").arg(sets.join(u','), where.join(QStringLiteral(" AND "))));
        // Positional binding follows the statement's text: SET values first, then the WHERE pairs.
        // With two columns that makes two new values and four old ones, six in all, each list in
        // the order of change.columns.
        for (const QVariant& v : change.newValues)
            q.addBindValue(bindable(v));
        for (const QVariant& v : change.oldValues) {
            q.addBindValue(bindable(v));
            q.addBindValue(bindable(v));
        }
    } else {
        QStringList where;
        whereAll(where);
        q.prepare(QStringLiteral("DELETE FROM NM_ECOPR WHERE %1").arg(where.join(QStringLiteral(" AND "))));
        for (const QVariant& v : change.oldValues) {
            q.addBindValue(bindable(v));
            q.addBindValue(bindable(v));
        }
    }
    run(q);
    // No affected row means that no row still holds the original values, because it was changed or
    // deleted since it was read. An insert has no original to miss.
    if (change.kind != zorvik::RecordChange::Kind::Insert && q.numRowsAffected() != 1)
        throw UserError(QStringLiteral("Otro usuario modificó o eliminó el registro."));
}

QVariant SqlTestServer::call(const QString& method, QVariantList& args)
{
    if (method == QStringLiteral("BuscarFechaServidor"))
        return QDateTime::currentDateTime();
    throw UserError(QStringLiteral("Método desconocido: %1").arg(method));
}

zorvik::SessionInfo SqlTestServer::session() const
{
    return {QStringLiteral("demo"), QStringLiteral("Demo"), QStringLiteral("A")};
}

} // namespace nmecopr::test
