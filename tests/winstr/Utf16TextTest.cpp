/*
 * Checks that a zero-terminated UTF-16 pointer becomes the QString up to its first zero.
 */
#include "winstr/Utf16Text.h"

#include "tests/winstr/TextSamples.h"

#include <gtest/gtest.h>

using namespace zorvik::winstr;

TEST(Utf16Text, ReadsUpToTheFirstZero)
{
    for (const auto& [name, text] : zorvik::test::textSamples()) {
        SCOPED_TRACE(name);
        // "ab\0cd" has its zero at index 2, so "ab" is expected; without a zero, indexOf gives -1
        // and the whole text must return.
        const qsizetype zero = text.indexOf(QChar(0));
        const QString expected = zero < 0 ? text : text.left(zero);
        EXPECT_EQ(utf16TextToQString(QStringView(text).utf16()), expected);
    }
}

TEST(Utf16Text, NullReadsAsEmpty)
{
    EXPECT_EQ(utf16TextToQString(nullptr), QString());
}
