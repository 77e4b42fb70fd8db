#pragma once
// Whether two texts are equal, answered without comparing characters when
// both are copies of one string: a client sends the same command text,
// provider name and param names read after read, and a long statement
// costs more to compare with itself than to run.
#include <QString>

namespace zorvik {

inline bool sameText(const QString& a, const QString& b) noexcept
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace zorvik
