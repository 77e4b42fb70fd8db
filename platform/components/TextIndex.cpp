/*
 * Finds rows by the start of their text, using a sorted order for the rows below covered_ and a
 * walk over the column for the rest. Both remember the last key to speed up a longer one. The
 * order is made by build(), which calls stepOnce() to collect, sort, merge and combine the new
 * rows in small pieces. Results gather in nextOrder_ and nextMinima_ and replace the live pair
 * together, so queries between pieces work on the previous order. The column is held by reference,
 * must outlive the index, and its changes must be announced through append().
 */
#include "components/TextIndex.h"

#include <algorithm>
#include <type_traits>

namespace zorvik {

namespace {

// A slice of the build on the event loop, short beside a keystroke's wait.
constexpr std::chrono::milliseconds kSlice{4};
// A walk keeps its matches for the keys typed on after it up to this many.
constexpr size_t kKeptMatches = size_t(1) << 16;

template <class Text>
constexpr bool isLatin1 = std::is_same_v<std::decay_t<Text>, QLatin1String>;

} // namespace

TextIndex::TextIndex(const TypedColumn& column, Qt::CaseSensitivity cs, size_t step)
    : column_(column),
      cs_(cs),
      step_(std::max<size_t>(step, 2))
{
    for (int c = 0; c < 256; ++c)
        fold_[c] = cs == Qt::CaseInsensitive ? QChar::toCaseFolded(char16_t(c)) : char16_t(c);
    // Folded Latin-1 takes fewer than 256 values: their order fits a byte.
    std::vector<char16_t> values(std::begin(fold_), std::end(fold_));
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // When case is ignored, 'A' and 'a' both fold to 97; the 26 capitals are missing from the
    // values below it, so both get rank 71. Case-sensitive ranks equal the character codes.
    for (int c = 0; c < 256; ++c)
        rank_[c] = std::uint8_t(std::lower_bound(values.begin(), values.end(), fold_[c]) - values.begin());
    slices_.setInterval(0);
    QObject::connect(&slices_, &QTimer::timeout, [this] {
        if (build(kSlice))
            slices_.stop();
    });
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

std::uint64_t TextIndex::headOf(qsizetype row) const
{
    // Eight Latin-1 ranks or four UTF-16 units, from the first character
    // down; a text that ends early leaves zeros, which order it first.
    return column_.withText(row, [this](auto t) {
        // In a case-sensitive Latin-1 column "ab" gives 0x6162000000000000. A NUL character packs
        // like the end of the text, so equal heads do not prove equal texts.
        std::uint64_t head = 0;
        if constexpr (isLatin1<decltype(t)>) {
            for (qsizetype i = 0; i < 8; ++i)
                head = head << 8 | (i < t.size() ? rank_[t[i].unicode()] : 0u);
        } else {
            for (qsizetype i = 0; i < 4; ++i) {
                const char16_t u = i < t.size() ? t[i].unicode() : u'\0';
                head = head << 16 | (cs_ == Qt::CaseInsensitive ? QChar::toCaseFolded(u) : u);
            }
        }
        return head;
    });
}

bool TextIndex::less(const Entry& a, const Entry& b) const
{
    if (a.head != b.head)
        return a.head < b.head;
    // Equal heads need the texts themselves. Equal texts go by row number, which leaves no ties
    // and makes the order the same however the runs were cut.
    const int c = column_.withText(
        a.row, [&](auto x) { return column_.withText(b.row, [&](auto y) { return compare(x, y, cs_); }); });
    return c != 0 ? c < 0 : a.row < b.row;
}

void TextIndex::mergeSome(Merge& m, size_t n) const
{
    for (; n > 0 && !m.done(); --n) {
        if (m.right == m.rightEnd || (m.left != m.leftEnd && !less(*m.right, *m.left)))
            *m.out++ = *m.left++;
        else
            *m.out++ = *m.right++;
    }
}

std::uint32_t TextIndex::leastRow(size_t from, size_t to) const
{
    std::uint32_t least = UINT32_MAX;
    const size_t n = order_.size();
    // The leaves sit at n to 2n - 1, and a node is taken when its parent would reach outside the
    // range. With n = 4, positions 1 to 3 start as l = 5, r = 8: node 5 is taken, then node 3,
    // which covers the last two. An empty range gives UINT32_MAX.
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
    // A longer key's matches lie inside the shorter key's range, which holds only while order_ is
    // unchanged: searched_ is cleared whenever it is replaced.
    if (searched_ && prefix.startsWith(lastPrefix_, cs_)) {
        from = lastFrom_;
        to = lastTo_;
    }
    // Texts cut to the key's length: those equal to it are the range.
    const auto headVersusKey = [&](std::uint32_t row) {
        return column_.withText(
            row, [&](auto t) { return compare(t.first(std::min(t.size(), prefix.size())), prefix, cs_); });
    };
    const auto begin = order_.begin();
    // Cut texts stay sorted, so they fall below, equal to and above the key in turn: with apple,
    // bar, base, cat and the key ba, the range is [1, 3).
    const auto first = std::lower_bound(begin + ptrdiff_t(from), begin + ptrdiff_t(to), prefix,
                                        [&](std::uint32_t row, QStringView) { return headVersusKey(row) < 0; });
    const auto last = std::upper_bound(first, begin + ptrdiff_t(to), prefix,
                                       [&](QStringView, std::uint32_t row) { return headVersusKey(row) > 0; });
    lastPrefix_ = prefix.toString();
    lastFrom_ = size_t(first - begin);
    lastTo_ = size_t(last - begin);
    searched_ = true;
}

bool TextIndex::startsWith(qsizetype row, QStringView foldedKey) const
{
    return column_.withText(row, [&](auto t) {
        if (t.size() < foldedKey.size())
            return false;
        for (qsizetype i = 0; i < foldedKey.size(); ++i) {
            const char16_t u = t[i].unicode();
            char16_t folded = u;
            if constexpr (isLatin1<decltype(t)>)
                folded = fold_[u];
            else if (cs_ == Qt::CaseInsensitive)
                folded = QChar::toCaseFolded(u);
            if (folded != foldedKey[i].unicode())
                return false;
        }
        return true;
    });
}

const TextIndex::Walked& TextIndex::walk(QStringView prefix)
{
    const qsizetype from = covered_, to = column_.size();
    Walked& w = walked_;
    // An empty Walked has to = -1, which matches no column size, so a reset walk is never
    // extended.
    const bool extends = w.from == from && w.to == to && prefix.startsWith(w.prefix, cs_);
    if (extends && prefix.size() == w.prefix.size())
        return w; // the same key (the count after the locate)
    QString key = prefix.toString();
    if (cs_ == Qt::CaseInsensitive)
        for (QChar& c : key)
            c = QChar(QChar::toCaseFolded(c.unicode()));
    Walked next{prefix.toString(), from, to, -1, 0, {}, true};
    const auto take = [&](qsizetype r) {
        // An empty key passes startsWith() for any text, so null rows need their own test.
        if (!startsWith(r, key) || column_.isNull(r))
            return;
        if (next.first < 0)
            next.first = r;
        ++next.count;
        // Past the limit the count goes on but the list is given up, as a partial list would lose
        // matches for longer keys.
        if (next.rowsKept && next.rows.size() < kKeptMatches)
            next.rows.push_back(std::uint32_t(r));
        else
            next.rowsKept = false;
    };
    // The rows that begin with a longer key are among those that begin
    // with the shorter one.
    if (extends && w.rowsKept) {
        for (const std::uint32_t r : w.rows)
            take(r);
    } else if (!extends || w.first >= 0) {
        // With too many matches to keep, a longer key can still skip the rows before the shorter
        // key's first match.
        for (qsizetype r = extends ? w.first : from; r < to; ++r)
            take(r);
    }
    if (!next.rowsKept)
        next.rows = {};
    w = std::move(next);
    return w;
}

qsizetype TextIndex::firstWithPrefix(QStringView prefix)
{
    // Sorted rows come before the walked ones.
    if (!order_.empty()) {
        findRange(prefix);
        if (lastFrom_ != lastTo_)
            return qsizetype(leastRow(lastFrom_, lastTo_));
    }
    return walk(prefix).first;
}

qsizetype TextIndex::countWithPrefix(QStringView prefix)
{
    qsizetype n = 0;
    if (!order_.empty()) {
        findRange(prefix);
        n = qsizetype(lastTo_ - lastFrom_);
    }
    return n + walk(prefix).count;
}

void TextIndex::restart()
{
    covered_ = 0;
    order_ = {};
    minima_ = {};
    searched_ = false;
    stage_ = Stage::Idle;
    entries_ = {};
    spare_ = {};
    nextOrder_ = {};
    nextMinima_ = {};
}

void TextIndex::append(qsizetype from)
{
    // Rows from target_ on do not disturb a running build, which stops short of them; a change
    // below it would leave outdated heads or order.
    if (from < covered_ || (stage_ != Stage::Idle && from < target_))
        restart();
    // A row changed in place leaves the column's size as it was, so the walk's bounds would not
    // show that its matches are old.
    walked_ = {};
    if (slicing_ && !slices_.isActive())
        slices_.start();
}

void TextIndex::buildBetweenEvents()
{
    slicing_ = true;
    if (!isComplete())
        slices_.start();
}

bool TextIndex::build(std::chrono::nanoseconds budget)
{
    using Clock = std::chrono::steady_clock;
    // Adding the largest duration to the current time would overflow.
    const bool bounded = budget != std::chrono::nanoseconds::max();
    const Clock::time_point until = bounded ? Clock::now() + budget : Clock::time_point::max();
    // A column that no longer holds texts is not searched by its order.
    if (!column_.holdsText())
        return true;
    for (;;) {
        // A column of Latin-1 texts that takes one beyond it holds them all
        // as UTF-16 from then on: heads made before are of the other form.
        const bool wide = column_.size() > 0 && column_.withText(0, [](auto t) { return !isLatin1<decltype(t)>; });
        // The round starts over from covered_; order_ holds only row numbers and stays usable.
        if (stage_ != Stage::Idle && wide != wideHeads_)
            stage_ = Stage::Idle;
        if (stage_ == Stage::Idle) {
            if (covered_ >= column_.size())
                return true;
            wideHeads_ = wide;
            target_ = column_.size();
            cursor_ = size_t(covered_);
            entries_.clear();
            stage_ = Stage::Collect;
        }
        stepOnce();
        if (isComplete())
            return true;
        // Checked after a step, so even a budget of zero makes progress, and a call may overrun by
        // one step.
        if (Clock::now() >= until)
            return false;
    }
}

void TextIndex::startPair()
{
    const size_t n = entries_.size();
    const Entry* data = entries_.data();
    // Clipping lets the last run be short or alone: with n = 10, width_ = 4 and cursor_ = 8, the
    // left run is [8, 10) and the right is empty, so the left is only copied.
    const size_t mid = std::min(cursor_ + width_, n), end = std::min(cursor_ + 2 * width_, n);
    merge_ = {data + cursor_, data + mid, data + mid, data + end, spare_.data() + cursor_};
}

void TextIndex::stepOnce()
{
    const size_t n = entries_.size();
    switch (stage_) {
    case Stage::Idle:
        return;
    case Stage::Collect: {
        const size_t end = std::min(cursor_ + step_, size_t(target_));
        for (; cursor_ < end; ++cursor_)
            if (!column_.isNull(qsizetype(cursor_)))
                entries_.push_back({headOf(qsizetype(cursor_)), std::uint32_t(cursor_)});
        if (cursor_ == size_t(target_)) {
            stage_ = Stage::SortRuns;
            cursor_ = 0;
        }
        return;
    }
    case Stage::SortRuns: {
        const size_t end = std::min(cursor_ + step_, n);
        std::sort(entries_.begin() + ptrdiff_t(cursor_), entries_.begin() + ptrdiff_t(end),
                  [this](const Entry& a, const Entry& b) { return less(a, b); });
        cursor_ = end;
        if (cursor_ < n)
            return;
        stage_ = Stage::Merge;
        width_ = step_;
        cursor_ = 0;
        spare_.resize(n);
        startPair();
        [[fallthrough]];
    }
    case Stage::Merge:
        // Each pass doubles the run length: 10 entries in runs of 4, 4, 2 become 8, 2 and then 10,
        // when width_ is 16 and the merging ends. With a single run or none this is skipped.
        if (width_ < n) {
            mergeSome(merge_, step_);
            if (!merge_.done())
                return;
            cursor_ += 2 * width_;
            if (cursor_ >= n) {
                entries_.swap(spare_); // the pass's output is the next one's input
                width_ *= 2;
                cursor_ = 0;
            }
            if (width_ < n) {
                startPair();
                return;
            }
        }
        stage_ = Stage::Combine;
        cursor_ = 0;
        taken_ = 0;
        nextOrder_.resize(order_.size() + n);
        [[fallthrough]];
    case Stage::Combine: {
        // The new rows all come after the sorted ones, whose heads are made
        // again as the merge reaches them rather than kept.
        size_t& i = cursor_;
        size_t& j = taken_;
        for (size_t left = step_; left > 0 && (i < order_.size() || j < n); --left) {
            const bool older = j == n || (i < order_.size() && !less(entries_[j], {headOf(order_[i]), order_[i]}));
            // i + j is the next output place, kept across steps in cursor_ and taken_.
            nextOrder_[i + j] = older ? order_[i] : entries_[j].row;
            ++(older ? i : j);
        }
        if (i < order_.size() || j < n)
            return;
        stage_ = Stage::Tree;
        cursor_ = 0;
        nextMinima_.assign(2 * nextOrder_.size(), 0);
        [[fallthrough]];
    }
    case Stage::Tree: {
        // Leaves first, then each node from the last one up to the root.
        const size_t m = nextOrder_.size();
        const size_t end = std::min(cursor_ + step_, 2 * m);
        for (; cursor_ < end; ++cursor_) {
            // With m = 3, places 0 to 2 fill leaves 3 to 5, place 3 makes node 2 from 4 and 5,
            // place 4 makes node 1 from 2 and 3, and place 5 writes nothing. Going down in number,
            // children are ready before their parent.
            if (cursor_ < m) {
                nextMinima_[m + cursor_] = nextOrder_[cursor_];
            } else if (const size_t node = 2 * m - 1 - cursor_; node >= 1) {
                nextMinima_[node] = std::min(nextMinima_[2 * node], nextMinima_[2 * node + 1]);
            }
        }
        if (cursor_ < 2 * m)
            return;
        order_.swap(nextOrder_);
        minima_.swap(nextMinima_);
        covered_ = target_;
        // The remembered range counts positions in the old order, and the kept walk began at the
        // old covered_.
        searched_ = false;
        walked_ = {};
        stage_ = Stage::Idle;
        entries_ = {};
        spare_ = {};
        nextOrder_ = {};
        nextMinima_ = {};
        return;
    }
    }
}

} // namespace zorvik
