// The sorted index of a text column answers the incremental search exactly
// as a walk with QString::startsWith does, before, while and after it is
// built, and as rows are appended, changed or removed.
#include "components/TextIndex.h"
#include "components/TypedColumn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace zorvik;

namespace {

// Names with shared beginnings (longer than the eight characters a head
// holds), case and accent variants, duplicates, empty texts and nulls.
const QStringList kPool{QStringLiteral("Bogotá"),
                        QStringLiteral("BOGOTÁ Norte"),
                        QStringLiteral("bogotá"),
                        QStringLiteral("Bo"),
                        QStringLiteral("Barranquilla"),
                        QStringLiteral("barrio"),
                        QStringLiteral("Ñuñoa"),
                        QStringLiteral("ñandú"),
                        QStringLiteral("Nuñez"),
                        QStringLiteral("GARCIA RODRIGUEZ ANA"),
                        QStringLiteral("GARCIA RODRIGUEZ ANDRES"),
                        QStringLiteral("garcia rodriguez andres"),
                        QStringLiteral("GARCIA RODRIGUE"),
                        QStringLiteral("µ medida"),
                        QStringLiteral("Straße"),
                        QStringLiteral(""),
                        QString()};

// Keys as a user types them: on, back, a letter changed, and keys that
// fold onto Latin-1 texts from outside it.
const QStringList kTyped{QStringLiteral("b"),
                         QStringLiteral("bo"),
                         QStringLiteral("bog"),
                         QStringLiteral("BOGOTÁ"),
                         QStringLiteral("BOGOTÁ N"),
                         QStringLiteral("bo"),
                         QStringLiteral("ba"),
                         QStringLiteral("barrx"),
                         QString(""),
                         QStringLiteral("ñ"),
                         QStringLiteral("Ñu"),
                         QStringLiteral("N"),
                         QStringLiteral("garcia rodriguez an"),
                         QStringLiteral("GARCIA RODRIGUEZ AND"),
                         QStringLiteral("GARCIA RODRIGUE"),
                         QStringLiteral("Μ"),
                         QStringLiteral("STRASSE"),
                         QStringLiteral("straß"),
                         QStringLiteral("Ω"),
                         QStringLiteral("ωmega"),
                         QStringLiteral("zz")};

// The column and the texts it holds, null ones as null strings.
struct Texts {
    TypedColumn column;
    QStringList texts;
    void append(const QString& t)
    {
        if (t.isNull())
            column.appendNull();
        else
            column.append(t);
        texts.append(t);
    }
    // A walk over the texts: the first match and how many match.
    std::pair<qsizetype, qsizetype> expected(const QString& key, Qt::CaseSensitivity cs) const
    {
        qsizetype first = -1, count = 0;
        for (qsizetype r = 0; r < texts.size(); ++r) {
            if (texts[r].isNull() || !texts[r].startsWith(key, cs))
                continue;
            if (first < 0)
                first = r;
            ++count;
        }
        return {first, count};
    }
};

// Rows drawn from the pool in a fixed scattered order.
void fill(Texts& t, int rows, unsigned seed)
{
    for (int i = 0; i < rows; ++i) {
        seed = seed * 1103515245u + 12345u;
        t.append(kPool[int((seed >> 16) % unsigned(kPool.size()))]);
    }
}

void expectAnswers(TextIndex& index, const Texts& t, const std::string& when)
{
    for (const QString& key : kTyped) {
        const auto [first, count] = t.expected(key, index.caseSensitivity());
        EXPECT_EQ(index.firstWithPrefix(key), first) << when << " key '" << key.toStdString() << "'";
        EXPECT_EQ(index.countWithPrefix(key), count) << when << " key '" << key.toStdString() << "'";
    }
}

// One slice at a time, checking the answers between slices.
void buildCheckingEachSlice(TextIndex& index, const Texts& t, const std::string& when)
{
    int slices = 0;
    while (!index.build(std::chrono::nanoseconds(0))) {
        ASSERT_LT(++slices, 100000) << when << ": the build does not end";
        if (slices % 7 == 0)
            expectAnswers(index, t, when + " slice " + std::to_string(slices));
    }
    EXPECT_TRUE(index.isComplete()) << when;
    expectAnswers(index, t, when + " built");
}

struct IndexCase {
    const char* name;
    int rows;
    size_t step; // pieces of a slice: small ones pass through many merges
    bool wide;   // a text beyond Latin-1 makes the column hold UTF-16
};

class TextIndexAnswers : public ::testing::TestWithParam<IndexCase> {};

TEST_P(TextIndexAnswers, asAWalkBeforeWhileAndAfterTheBuild)
{
    const IndexCase& c = GetParam();
    for (const Qt::CaseSensitivity cs : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
        const std::string rule = cs == Qt::CaseInsensitive ? "insensitive" : "sensitive";
        Texts t;
        if (c.wide)
            t.append(QStringLiteral("Ωmega"));
        fill(t, c.rows, 7u);
        TextIndex index(t.column, cs, c.step);
        expectAnswers(index, t, rule + " before the build");
        buildCheckingEachSlice(index, t, rule);

        // Rows appended after the build are walked, then sorted in.
        const auto from = t.texts.size();
        fill(t, c.rows / 2 + 3, 11u);
        t.append(QStringLiteral("Bogotá"));
        index.append(from);
        EXPECT_FALSE(index.isComplete());
        expectAnswers(index, t, rule + " appended");
        buildCheckingEachSlice(index, t, rule + " appended");

        // Rows appended in the middle of a build.
        const auto more = t.texts.size();
        fill(t, c.rows / 3 + 1, 13u);
        index.append(more);
        for (int i = 0; i < 5; ++i)
            index.build(std::chrono::nanoseconds(0));
        const auto during = t.texts.size();
        fill(t, 9, 17u);
        index.append(during);
        expectAnswers(index, t, rule + " appended while building");
        buildCheckingEachSlice(index, t, rule + " appended while building");
    }
}

INSTANTIATE_TEST_SUITE_P(TextIndex, TextIndexAnswers,
                         ::testing::Values(IndexCase{"empty", 0, 2, false}, IndexCase{"oneRow", 1, 2, false},
                                           IndexCase{"manyMerges", 300, 2, false},
                                           IndexCase{"unevenRuns", 301, 3, false},
                                           IndexCase{"manyMergesWide", 300, 2, true},
                                           IndexCase{"oneSlice", 300, 4096, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A walk that matched too many rows to keep them walks again, from its
// first match, for the keys typed on after it (the empty key here).
TEST(TextIndexWalk, keysTypedOnAfterManyMatchesWalkFromTheFirstMatch)
{
    Texts t;
    t.append(QString());
    t.append(QStringLiteral("Ñuñoa")); // the first match of the empty key, and of those after it
    fill(t, 80000, 19u);
    TextIndex index(t.column, Qt::CaseInsensitive);
    expectAnswers(index, t, "unsorted");
}

// A row changed or removed before the end: the index hears of it as rows
// appended from there, and orders them again.
TEST(TextIndexChanges, aRowChangedOrRemovedIsAnsweredAnew)
{
    Texts t;
    fill(t, 200, 5u);
    TextIndex index(t.column, Qt::CaseInsensitive, 4);
    index.build();
    expectAnswers(index, t, "built");

    t.column.set(3, QStringLiteral("Barranca"));
    t.texts[3] = QStringLiteral("Barranca");
    index.append(3);
    expectAnswers(index, t, "changed");
    buildCheckingEachSlice(index, t, "changed");

    t.column.remove(0);
    t.texts.removeAt(0);
    index.append(0);
    expectAnswers(index, t, "removed");
    buildCheckingEachSlice(index, t, "removed");

    // Changed while it was being sorted in.
    const auto from = t.texts.size();
    fill(t, 50, 21u);
    index.append(from);
    for (int i = 0; i < 20; ++i)
        index.build(std::chrono::nanoseconds(0));
    t.column.set(from + 2, QStringLiteral("Bogotá Sur"));
    t.texts[from + 2] = QStringLiteral("Bogotá Sur");
    index.append(from + 2);
    buildCheckingEachSlice(index, t, "changed while building");
}

// A column of Latin-1 texts that takes one beyond it holds every text as
// UTF-16 from then on, after its rows were sorted or while they are.
TEST(TextIndexChanges, aColumnTurningToUtf16IsSortedInThatForm)
{
    for (const int slicesBefore : {-1, 3, 40}) {
        const std::string when = "wide after " + std::to_string(slicesBefore) + " slices";
        Texts t;
        fill(t, 120, 3u);
        TextIndex index(t.column, Qt::CaseInsensitive, 4);
        if (slicesBefore < 0)
            index.build();
        for (int i = 0; i < slicesBefore; ++i)
            index.build(std::chrono::nanoseconds(0));
        const auto from = t.texts.size();
        t.append(QStringLiteral("Ωmega sur"));
        fill(t, 60, 9u);
        index.append(from);
        expectAnswers(index, t, when);
        buildCheckingEachSlice(index, t, when);
    }
}

} // namespace
