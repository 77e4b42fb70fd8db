#pragma once
// Whether two texts are equal, answered without comparing characters when
// both are copies of one string, and without a call for short ones: a
// client sends the same command text, provider name and param names read
// after read, and a long statement costs more to compare with itself than
// to run.
#include <QString>

namespace zorvik {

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

} // namespace zorvik
