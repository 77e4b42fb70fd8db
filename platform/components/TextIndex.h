#pragma once
// The rows of a text column sorted by their text, for the incremental
// search: the rows whose text begins with a key are one range of the
// order, found by halving, and the first of them in row order comes from a
// tree of range minima. A key that extends the previous one is searched
// only inside the previous range.
//
// Sorting a million texts takes longer than a keystroke may wait, so the
// order is built in slices between events, and the rows it does not hold
// yet (all of them at first, later the rows appended since) are answered
// by a walk over the column. A walk also keeps its matches while they are
// few, so that the keys typed on after it only look at those.
#include "components/TypedColumn.h"
#include "components/ozorvikopr_export.h"

#include <QString>
#include <QStringView>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <vector>

namespace zorvik {

class OZORVIKOPR_EXPORT TextIndex {
public:
    // `step` is the size of the pieces a slice is made of (rows read, run
    // length, entries merged); small in tests to pass through every stage.
    TextIndex(const TypedColumn& column, Qt::CaseSensitivity cs, size_t step = 4096);

    Qt::CaseSensitivity caseSensitivity() const { return cs_; }
    // The first row (in row order) whose text begins with `prefix`, compared
    // as QString::startsWith does; -1 when none does. Null rows never match.
    qsizetype firstWithPrefix(QStringView prefix);
    // How many rows' texts begin with `prefix`.
    qsizetype countWithPrefix(QStringView prefix);

    // The column's rows from `from` on are new (appended): they are walked
    // until a later slice sorts them in. A `from` inside the sorted rows
    // means they changed, and the order starts again.
    void append(qsizetype from);
    // Sorts in the rows it does not hold, for about `budget`; true once
    // every row of the column is in the order.
    bool build(std::chrono::nanoseconds budget = std::chrono::nanoseconds::max());
    bool isComplete() const { return !column_.holdsText() || (covered_ == column_.size() && stage_ == Stage::Idle); }
    // Builds in slices on the event loop until the order is complete.
    void buildBetweenEvents();

private:
    // A row with the start of its text packed so that comparing heads
    // orders as comparing texts does, as far as the heads reach.
    struct Entry {
        std::uint64_t head;
        std::uint32_t row;
    };
    // One merge of two sorted runs, resumable after any entry.
    struct Merge {
        const Entry *left = nullptr, *leftEnd = nullptr, *right = nullptr, *rightEnd = nullptr;
        Entry* out = nullptr;
        bool done() const { return left == leftEnd && right == rightEnd; }
    };
    enum class Stage : std::uint8_t { Idle, Collect, SortRuns, Merge, Combine, Tree };
    // What a walk found, kept for the keys that extend it.
    struct Walked {
        QString prefix;
        qsizetype from = 0, to = -1;
        qsizetype first = -1, count = 0;
        std::vector<std::uint32_t> rows; // the matches, while there are few
        bool rowsKept = false;
    };

    // Lexicographic over UTF-16 units, folded when case-insensitive.
    template <class A, class B>
    static int compare(A a, B b, Qt::CaseSensitivity cs);
    std::uint64_t headOf(qsizetype row) const;
    bool less(const Entry& a, const Entry& b) const;
    // Advances `m` by up to `n` entries.
    void mergeSome(Merge& m, size_t n) const;
    std::uint32_t leastRow(size_t from, size_t to) const;
    // Narrows lastFrom_/lastTo_ to the rows whose texts begin with `prefix`.
    void findRange(QStringView prefix);
    // The rows not yet sorted in that begin with `prefix`.
    const Walked& walk(QStringView prefix);
    bool startsWith(qsizetype row, QStringView foldedKey) const;
    void restart();
    void startPair(); // the merge of the runs at cursor_
    void stepOnce();  // one bounded piece of the current stage

    const TypedColumn& column_;
    Qt::CaseSensitivity cs_;
    size_t step_;
    char16_t fold_[256];     // a Latin-1 character as the comparison sees it
    std::uint8_t rank_[256]; // the order of fold_'s values, in one byte

    // The order of rows [0, covered_), with its tree of minima.
    qsizetype covered_ = 0;
    std::vector<std::uint32_t> order_;  // non-null rows sorted by text
    std::vector<std::uint32_t> minima_; // tree over order_: least row of each range
    QString lastPrefix_;
    size_t lastFrom_ = 0, lastTo_ = 0; // range of order_ that matched lastPrefix_
    bool searched_ = false;
    Walked walked_;

    // The build of rows [covered_, target_).
    Stage stage_ = Stage::Idle;
    bool wideHeads_ = false; // entries_'s heads made from UTF-16 units rather than Latin-1 ranks
    qsizetype target_ = 0;
    size_t cursor_ = 0, width_ = 0;      // the stage's place, and the length of the runs merged
    size_t taken_ = 0;                   // new rows the combine has placed
    std::vector<Entry> entries_, spare_; // the new rows, and the output of a merge pass
    Merge merge_;
    std::vector<std::uint32_t> nextOrder_, nextMinima_;
    QTimer slices_;
    bool slicing_ = false; // built between events, also after rows are appended
};

} // namespace zorvik
