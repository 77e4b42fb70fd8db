#include "appserver/sqlite/SqliteBinding.h"

#include <QDateTime>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace appsrv {

namespace {

// Text bound as UTF-8, the database's own encoding, so that SQLite does not
// translate it on every comparison; ASCII (most codes) without allocating.
int bindText(sqlite3_stmt* st, int at, const QString& text)
{
    QVarLengthArray<char, 128> ascii(text.size());
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars[i].unicode() >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            return sqlite3_bind_text64(st, at, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        ascii[i] = char(chars[i].unicode());
    }
    return sqlite3_bind_text64(st, at, ascii.constData(), sqlite3_uint64(ascii.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

int bindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, at);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(st, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        QString text;
        if (v.metaType().id() == QMetaType::QString)
            text = v.toString(); // shares the string
        else if (v.metaType().id() == QMetaType::QDateTime)
            text = v.toDateTime().toString(Qt::ISODateWithMs);
        else if (v.metaType().id() == QMetaType::QTime)
            text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        else
            text = v.toString();
        return bindText(st, at, text);
    }
    }
}

} // namespace appsrv
