// The cache of what the server keeps per statement text: bounded, the entry
// used least recently forgotten first (and told so), entries that stay where
// they were made, and a make() that fails keeping nothing.
#include "appserver/TextCache.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

namespace appsrv {
namespace {

// A value that can be neither copied nor moved, like a prepared statement.
struct Pinned {
    explicit Pinned(QString t)
        : text(std::move(t))
    {}
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    QString text;
};

struct Counted {
    QStringList made, forgotten;
    TextCache<Pinned> cache;
    explicit Counted(std::size_t capacity)
        : cache(capacity, [this](Pinned& p) { forgotten << p.text; })
    {}
    Pinned& get(const QString& text)
    {
        return cache.get(text, [&] {
            made << text;
            return Pinned(text);
        });
    }
};

QString text(const char* t)
{
    return QString::fromLatin1(t);
}

TEST(TextCache, forgetsTheEntryUsedLeastRecentlyBeyondItsBound)
{
    Counted c(3);
    for (const char* t : {"a", "b", "c"})
        c.get(text(t));
    c.get(text("a")); // used again: "b" is now the oldest
    c.get(text("d"));
    EXPECT_EQ(c.forgotten, QStringList{text("b")});
    EXPECT_EQ(c.cache.size(), 3u);
    c.get(text("c"));
    c.get(text("a"));
    c.get(text("d"));
    EXPECT_EQ(c.made, (QStringList{text("a"), text("b"), text("c"), text("d")})) << "kept entries are not made again";
    c.get(text("b"));
    EXPECT_EQ(c.forgotten, (QStringList{text("b"), text("c")}));
    EXPECT_EQ(c.made.last(), text("b")) << "a forgotten entry is made anew";
}

TEST(TextCache, anEntryStaysWhereItWasMadeWhileItIsKept)
{
    Counted c(64);
    Pinned& first = c.get(text("SELECT 1"));
    // Texts equal to the first but of other strings, and many others
    // between them: the table grows and rehashes, the entry stays.
    for (int i = 0; i < 60; ++i) {
        c.get(QStringLiteral("SELECT %1").arg(i + 2));
        EXPECT_EQ(&c.get(QStringLiteral("SELECT ") + QString::number(1)), &first) << i;
    }
    EXPECT_EQ(first.text, text("SELECT 1"));
    EXPECT_EQ(c.made.count(text("SELECT 1")), 1);
}

TEST(TextCache, aMakeThatFailsKeepsNothingAndForgetsNothing)
{
    Counted c(2);
    c.get(text("a"));
    c.get(text("b"));
    const auto failing = []() -> Pinned { throw std::runtime_error("no se pudo preparar"); };
    EXPECT_THROW(c.cache.get(text("c"), failing), std::runtime_error);
    EXPECT_EQ(c.cache.size(), 2u);
    EXPECT_TRUE(c.forgotten.isEmpty());
    c.get(text("a"));
    c.get(text("b"));
    EXPECT_EQ(c.made.size(), 2) << "both entries are still kept";
    c.get(text("c"));
    EXPECT_EQ(c.made.last(), text("c")) << "the failed text is made on its next get";
}

} // namespace
} // namespace appsrv
