#pragma once
// The rows of a text column sorted by their text, for the incremental
// search: the rows whose text begins with a key are one range of the
// order, found by halving, and the first of them in row order comes from a
// tree of range minima. A key that extends the previous one is searched
// only inside the previous range.
#include "components/TypedColumn.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace zorvik {

class TextIndex {
public:
    TextIndex(const TypedColumn& column, Qt::CaseSensitivity cs);

    Qt::CaseSensitivity caseSensitivity() const { return cs_; }
    // The first row (in row order) whose text begins with `prefix`, compared
    // as QString::startsWith does; -1 when none does. Null rows never match.
    qsizetype firstWithPrefix(QStringView prefix);
    // How many rows' texts begin with `prefix`.
    qsizetype countWithPrefix(QStringView prefix);

private:
    // Lexicographic over UTF-16 units, folded when case-insensitive.
    template <class A, class B>
    static int compare(A a, B b, Qt::CaseSensitivity cs);
    std::uint32_t leastRow(size_t from, size_t to) const;
    // Narrows lastFrom_/lastTo_ to the rows whose texts begin with `prefix`.
    void findRange(QStringView prefix);

    const TypedColumn& column_;
    Qt::CaseSensitivity cs_;
    std::vector<std::uint32_t> order_;  // non-null rows sorted by text
    std::vector<std::uint32_t> minima_; // tree over order_: least row of each range
    QString lastPrefix_;
    size_t lastFrom_ = 0, lastTo_ = 0; // range of order_ that matched lastPrefix_
    bool searched_ = false;
};

} // namespace zorvik
