#pragma once
// Whether two texts, or two values, are equal, answered cheaply for what a
// client sends read after read: the same command text, provider and param
// names (each a copy of one string), and mostly the same values. A value
// found unchanged need not be bound again.
#include <QString>
#include <QVariant>

namespace zorvik {

// Without comparing characters when both are copies of one string, and
// without a call for short ones.
inline bool sameText(const QString& a, const QString& b) noexcept
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    if (x == y)
        return true;
    if (n > 16)
        return a == b;
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// Whether `now` surely holds what `held` holds: the same number or the same
// text, neither null; anything else counts as changed.
inline bool unchanged(const QVariant& held, const QVariant& now)
{
    const int id = held.metaType().id();
    if (id != now.metaType().id() || held.isNull() || now.isNull())
        return false;
    switch (id) {
    case QMetaType::Int:
        return *static_cast<const int*>(held.constData()) == *static_cast<const int*>(now.constData());
    case QMetaType::QString:
        return sameText(*static_cast<const QString*>(held.constData()), *static_cast<const QString*>(now.constData()));
    default:
        return false;
    }
}

} // namespace zorvik
