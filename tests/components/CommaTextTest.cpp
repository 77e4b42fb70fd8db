// Comma text as the client splits the program paths, and as the server writes them.
#include "components/CommaText.h"

#include <gtest/gtest.h>

namespace zorvik {
namespace {

// Runs tables of texts and entry lists through splitCommaText() and joinCommaText(). Splitting
// separates at commas and blanks outside quotes and reads a doubled quote inside them as one; an
// empty text gives no entries, while a bare pair of quotes gives one empty entry. Joining must
// give a text that splits back into the same list.
TEST(CommaTextTest, splitsAsTheClientDoes)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"a,b,c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"\"ZGnInfSc\",\"ZNmNccon\"", {QStringLiteral("ZGnInfSc"), QStringLiteral("ZNmNccon")}},
        {"a b", {QStringLiteral("a"), QStringLiteral("b")}},
        {" a , b ", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a,,b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a,", {QStringLiteral("a"), QString()}},
        {"\"x y, z\",w", {QStringLiteral("x y, z"), QStringLiteral("w")}},
        {"\"say \"\"hi\"\"\"", {QStringLiteral("say \"hi\"")}},
        {"", {}},
        {"\"\"", {QString()}},
    };
    for (const auto& [text, entries] : cases)
        EXPECT_EQ(splitCommaText(QString::fromLatin1(text)), entries) << text;
}

// A lone empty entry is written as a pair of quotes, because an empty text would read back as no
// entries. Beside other entries it can stay bare, as in ",,c".
TEST(CommaTextTest, joinQuotesOnlyWhatWouldNotSurviveAndReadsBack)
{
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("/opt/a"), QStringLiteral("/opt/b")}, "/opt/a,/opt/b"},
        {{QStringLiteral("/opt/Programas de Nómina/x"), QString()}, "\"/opt/Programas de Nómina/x\","},
        {{QStringLiteral("a,b"), QStringLiteral("say \"hi\"")}, "\"a,b\",\"say \"\"hi\"\"\""},
        {{QString()}, "\"\""},
        {{QString(), QString(), QStringLiteral("c")}, ",,c"},
    };
    for (const auto& [entries, text] : cases) {
        EXPECT_EQ(joinCommaText(entries), QString::fromUtf8(text));
        EXPECT_EQ(splitCommaText(joinCommaText(entries)), entries) << text;
    }
}

} // namespace
} // namespace zorvik
