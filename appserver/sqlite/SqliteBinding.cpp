#include "appserver/sqlite/SqliteBinding.h"

#include <QDateTime>
#include <sqlite3.h>

namespace appsrv {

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
        return sqlite3_bind_text16(st, at, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

} // namespace appsrv
