/*
 * Finds which history entries of a record are newer than the values a client read, to tell that
 * client who changed it. One query brings the newest changes with their columns, the rows are
 * grouped into one entry per change, and a walk from the newest back stops at the first change the
 * client must have seen. Values are compared as text, so the caller's side has to be written with
 * historyText.
 */
#include "appserver/ConflictHistory.h"

#include "appserver/ColumnTypes.h"

#include <QSqlQuery>
#include <cmath>

namespace appsrv {

namespace {

// How far back a refusal looks: the newest changes of one record.
constexpr int kNewest = 20;

// A change the client had read: every field it set holds, as read, the
// value the change gave it.
bool seen(const QHash<QString, QString>& changedTo, const QHash<QString, QString>& read)
{
    // A column absent from read does not count against the change, and a change without columns
    // counts as seen.
    for (auto it = changedTo.begin(); it != changedTo.end(); ++it)
        if (read.contains(it.key()) && read.value(it.key()) != it.value())
            return false;
    return true;
}

} // namespace

QString historyText(const QVariant& value, zorvik::FieldType type)
{
    // A null QString equals an empty one in comparisons, so null and a text of blanks match in
    // seen.
    if (value.isNull())
        return {};
    switch (type) {
    case zorvik::FieldType::Double: {
        const double d = value.toDouble();
        // Below 1e15 a whole number is written as plain digits, 1200.0 as "1200"; from there on
        // the 'g' format may use an exponent, as in "1e+15".
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case zorvik::FieldType::SmallInt:
    case zorvik::FieldType::Integer:
        return QString::number(value.toLongLong());
    default:
        break;
    }
    QString text = value.toString();
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QList<zorvik::ChangeNote> changesSinceRead(Driver& driver, const TableDef& table, qint64 identity,
                                           const QHash<QString, QString>& read) noexcept
{
    try {
        QSqlQuery q(driver.database());
        q.setForwardOnly(true);
        // The limit sits in the inner SELECT because the join gives one row per changed column:
        // outside, it would count columns and could cut a change in half.
        const QString text =
            QStringLiteral("SELECT h.IDE_HIST, h.OPE_HIST, h.USU_HIST, %1, c.CAM_HISC, c.DES_HISC "
                           "FROM GN_HISTO h LEFT JOIN GN_HISCA c ON c.IDE_HIST = h.IDE_HIST "
                           "WHERE h.IDE_HIST IN (SELECT IDE_HIST FROM GN_HISTO WHERE TAB_HIST = ? AND IDE_REGI = ? "
                           "ORDER BY IDE_HIST DESC LIMIT %2) "
                           "ORDER BY h.IDE_HIST DESC, c.CAM_HISC")
                .arg(driver.storedDateTime(QStringLiteral("h.HOR_HIST")))
                .arg(kNewest);
        if (!q.prepare(text))
            return {};
        q.addBindValue(table.name);
        q.addBindValue(identity);
        if (!q.exec())
            return {};
        struct Found {
            qint64 id = 0;
            zorvik::ChangeNote note;
            QHash<QString, QString> changedTo;
            bool insert = false;
        };
        QList<Found> found; // newest first
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            // Rows of one change are adjacent thanks to the ORDER BY, so a new id starts a new
            // entry.
            if (found.isEmpty() || found.last().id != id) {
                const QString op = q.value(1).toString().trimmed();
                Found f;
                f.id = id;
                f.insert = op == QLatin1String("A");
                f.note.kind =
                    op == QLatin1String("B") ? zorvik::ChangeNote::Kind::Deleted : zorvik::ChangeNote::Kind::Changed;
                f.note.user = q.value(2).toString().trimmed();
                f.note.time = parseStoredDateTime(q.value(3).toString());
                found.append(f);
            }
            // A delete lists the values it took away, no change.
            if (q.value(4).isNull() || found.last().note.kind == zorvik::ChangeNote::Kind::Deleted)
                continue;
            const QString column = q.value(4).toString().trimmed().toUpper();
            found.last().note.columns << column;
            found.last().changedTo.insert(column, q.value(5).toString());
        }
        QList<zorvik::ChangeNote> out;
        // If changes 7, 8 and 9 set a column to A, B and C and the client read A, then 9 and 8 are
        // taken, 7 stops the walk, and prepending gives 8, 9.
        for (const Found& f : found) {
            // A delete the client cannot have read; an insert it must have.
            if (f.insert || (f.note.kind == zorvik::ChangeNote::Kind::Changed && seen(f.changedTo, read)))
                break;
            out.prepend(f.note);
        }
        return out;
    } catch (...) {
        return {};
    }
}

} // namespace appsrv
