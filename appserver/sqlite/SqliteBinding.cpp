#include "appserver/sqlite/SqliteBinding.h"

#include "components/SameValue.h"

#include <QDateTime>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace appsrv {

namespace {

// Text bound as UTF-8, the database's own encoding, so that SQLite does not
// translate it on every comparison; ASCII (most codes) without allocating.
// Bytes in `keep` stay where they are for SQLite to read; otherwise it
// copies them.
int bindText(sqlite3_stmt* st, int at, const QString& text, QByteArray* keep)
{
    const auto bind = [&](const char* bytes, qsizetype size) {
        return sqlite3_bind_text64(st, at, bytes, sqlite3_uint64(size), keep ? SQLITE_STATIC : SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    };
    QVarLengthArray<char, 128> local;
    char* ascii = nullptr;
    if (keep) {
        keep->resize(text.size()); // keeps its capacity
        ascii = keep->data();
    } else {
        local.resize(text.size());
        ascii = local.data();
    }
    const QChar* chars = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars[i].unicode() >= 0x80) {
            QByteArray utf8 = text.toUtf8();
            if (!keep)
                return bind(utf8.constData(), utf8.size());
            *keep = std::move(utf8);
            return bind(keep->constData(), keep->size());
        }
        ascii[i] = char(chars[i].unicode());
    }
    return bind(ascii, text.size());
}

} // namespace

int bindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v, QByteArray* keep)
{
    if (zorvik::isNullValue(v))
        return sqlite3_bind_null(st, at);
    // The common types read where the variant holds them, without converting.
    switch (zorvik::typeIdOf(v)) {
    case QMetaType::Int:
        return sqlite3_bind_int(st, at, *static_cast<const int*>(v.constData()));
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, *static_cast<const double*>(v.constData()));
    case QMetaType::QString:
        return bindText(st, at, *static_cast<const QString*>(v.constData()), keep);
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int(st, at, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Float:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob64(st, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const int type = v.metaType().id();
        QString text;
        if (type == QMetaType::QDateTime)
            text = v.toDateTime().toString(Qt::ISODateWithMs);
        else if (type == QMetaType::QTime)
            text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        else
            text = v.toString();
        return bindText(st, at, text, keep);
    }
    }
}

} // namespace appsrv
