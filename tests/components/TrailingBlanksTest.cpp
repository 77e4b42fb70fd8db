// A fixed-width text loses the blanks after it, and nothing else, in each
// form it is held in: UTF-16, Latin-1 and the UTF-8 a database sends.
#include "components/FieldType.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace zorvik;

namespace {

TEST(TrailingBlanks, onlyTheBlanksAfterTheTextAreCut)
{
    const struct {
        const char* text; // UTF-8
        const char* shown;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"BAN  ", "BAN"},
        {"  BAN", "  BAN"},
        {"A B ", "A B"},
        {"A\t", "A\t"},               // only the blank is padding
        {"A\xc2\xa0", "A\xc2\xa0"},   // nor is a no-break space
        {"A\xc3\xb1  ", "A\xc3\xb1"}, // a text beyond ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray utf8(c.text);
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(QByteArray(c.text, lengthWithoutTrailingBlanks(utf8.constData(), utf8.size())), QByteArray(c.shown));
        const QString wide = QString::fromUtf8(utf8);
        EXPECT_EQ(withoutTrailingBlanks(wide).toString(), shown);
        const QByteArray latin1 = wide.toLatin1();
        EXPECT_EQ(withoutTrailingBlanks(QLatin1StringView(latin1)).toString(), shown);
    }
}

} // namespace
