/*
 * Sorts the non-null rows of a text column once, then answers prefix searches from that order.
 * Both searches first narrow the matching range, which is kept between calls as the start for a
 * longer key; the first match then comes from the tree of minima, the count from the width of the
 * range. The column is held by reference and its texts are read again while searching, so it must
 * outlive the index and keep its rows unchanged.
 */
#include "components/TextIndex.h"

#include <algorithm>

namespace zorvik {

TextIndex::TextIndex(const TypedColumn& column, Qt::CaseSensitivity cs)
    : column_(column),
      cs_(cs)
{
    order_.reserve(size_t(column.size()));
    for (qsizetype r = 0; r < column.size(); ++r)
        if (!column.isNull(r))
            order_.push_back(std::uint32_t(r));
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return column_.withText(
            a, [&](auto x) { return column_.withText(b, [&](auto y) { return compare(x, y, cs_) < 0; }); });
    });
    const size_t n = order_.size();
    minima_.assign(2 * n, 0);
    std::copy(order_.begin(), order_.end(), minima_.begin() + ptrdiff_t(n));
    // Children are filled before their parents, from n-1 down to 1; slot 0 is not used. With
    // order_ 2, 0, 3, 1 the leaves sit in slots 4 to 7, slots 2 and 3 hold 0 and 1, and the root
    // holds 0.
    for (size_t i = n; i-- > 1;)
        minima_[i] = std::min(minima_[2 * i], minima_[2 * i + 1]);
}

template <class A, class B>
int TextIndex::compare(A a, B b, Qt::CaseSensitivity cs)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (cs == Qt::CaseInsensitive && x != y) {
            x = QChar::toCaseFolded(x);
            y = QChar::toCaseFolded(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint32_t TextIndex::leastRow(size_t from, size_t to) const
{
    std::uint32_t least = UINT32_MAX;
    const size_t n = order_.size();
    // Closes in from both ends, one level a turn. For the range 2 to 4 of four rows, l = 6 and r =
    // 8 become 3 and 4, and slot 3 alone answers.
    for (size_t l = from + n, r = to + n; l < r; l >>= 1, r >>= 1) {
        if (l & 1)
            least = std::min(least, minima_[l++]);
        if (r & 1)
            least = std::min(least, minima_[--r]);
    }
    return least;
}

void TextIndex::findRange(QStringView prefix)
{
    size_t from = 0, to = order_.size();
    // Without searched_ the first key could be confined to the initial range, which is empty.
    if (searched_ && prefix.startsWith(lastPrefix_, cs_)) {
        from = lastFrom_;
        to = lastTo_;
    }
    // Texts cut to the key's length: those equal to it are the range.
    const auto headVersusKey = [&](std::uint32_t row) {
        return column_.withText(
            row, [&](auto t) { return compare(t.first(std::min(t.size(), prefix.size())), prefix, cs_); });
    };
    const auto first = std::lower_bound(order_.begin() + ptrdiff_t(from), order_.begin() + ptrdiff_t(to), prefix,
                                        [&](std::uint32_t row, QStringView) { return headVersusKey(row) < 0; });
    const auto last = std::upper_bound(first, order_.begin() + ptrdiff_t(to), prefix,
                                       [&](QStringView, std::uint32_t row) { return headVersusKey(row) > 0; });
    lastPrefix_ = prefix.toString();
    lastFrom_ = size_t(first - order_.begin());
    lastTo_ = size_t(last - order_.begin());
    searched_ = true;
}

qsizetype TextIndex::firstWithPrefix(QStringView prefix)
{
    findRange(prefix);
    if (lastFrom_ == lastTo_)
        return -1;
    return qsizetype(leastRow(lastFrom_, lastTo_));
}

qsizetype TextIndex::countWithPrefix(QStringView prefix)
{
    findRange(prefix);
    return qsizetype(lastTo_ - lastFrom_);
}

} // namespace zorvik
