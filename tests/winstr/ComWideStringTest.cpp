/*
 * Checks a length-prefixed UTF-16 string from allocation to release. Each text sample is
 * allocated, read through the raw memory in front of it and through the accessors, and converted
 * back, so that layout and functions must agree. The remaining tests cover raw data, null
 * pointers, freeing and replacement of a string held in a variable.
 */
#include "winstr/ComWideString.h"

#include "tests/winstr/FreedMemory.h"
#include "tests/winstr/TextSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace zorvik::winstr;

namespace {

// The prefix as the host reads it: the 4 bytes in front of the characters.
quint32 rawPrefix(const char16_t* s)
{
    quint32 bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof bytes, sizeof bytes);
    return bytes;
}

} // namespace

TEST(ComWideString, CarriesEveryTextUnchangedWithByteLengthPrefixAndTerminator)
{
    for (const auto& [name, text] : zorvik::test::textSamples()) {
        SCOPED_TRACE(name);
        const ComWideStringPtr s(allocComWideString(text));
        ASSERT_NE(s, nullptr) << "an empty text is a real string, not null";
        // The prefix counts bytes, not characters: "a", a surrogate pair and "b" are 4 units, so
        // it must hold 8. The terminator is not included.
        EXPECT_EQ(rawPrefix(s.get()), quint32(text.size() * 2));
        EXPECT_EQ(comWideStringByteLength(s.get()), quint32(text.size() * 2));
        EXPECT_EQ(comWideStringLength(s.get()), text.size());
        EXPECT_EQ(s.get()[text.size()], u'\0');
        EXPECT_EQ(comWideStringToQString(s.get()), text);
    }
}

TEST(ComWideString, CopiesRawDataOrZerosAndRefusesNegativeLength)
{
    const char16_t data[] = u"xyz";
    // The length decides, not the terminator of the source: 2 of the 3 characters are copied and a
    // new zero follows them.
    const ComWideStringPtr two(allocComWideString(data, 2));
    EXPECT_EQ(comWideStringToQString(two.get()), QStringLiteral("xy"));
    EXPECT_EQ(two.get()[2], u'\0');

    const ComWideStringPtr zeros(allocComWideString(nullptr, 3));
    EXPECT_EQ(comWideStringToQString(zeros.get()), QString(3, QChar(0)));

    EXPECT_THROW((void)allocComWideString(data, -1), std::length_error);
}

TEST(ComWideString, NullReadsAsEmpty)
{
    EXPECT_EQ(comWideStringToQString(nullptr), QString());
    EXPECT_EQ(comWideStringByteLength(nullptr), 0u);
    EXPECT_EQ(comWideStringLength(nullptr), 0);
    freeComWideString(nullptr);
}

TEST(ComWideString, FreeGivesTheBlockBack)
{
    ComWideString s = allocComWideString(u"abc");
    freeComWideString(s);
    EXPECT_FREED(s);
}

TEST(ComWideString, ReplaceStoresNewTextAndFreesThePrevious)
{
    ComWideString variable = nullptr;
    replaceComWideString(&variable, u"first");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(comWideStringToQString(variable), QStringLiteral("first"));

    const ComWideString previous = variable;
    replaceComWideString(&variable, u"9d27e4b0a3f61c58");
    // The addresses are sure to differ only if the new block is allocated while the old one still
    // exists.
    EXPECT_NE(variable, previous);
    EXPECT_FREED(previous);
    EXPECT_EQ(comWideStringToQString(variable), QStringLiteral("9d27e4b0a3f61c58"));
    // 16 characters of 2 bytes each.
    EXPECT_EQ(rawPrefix(variable), 32u);

    // The variable is a plain pointer, so the last string it holds must be freed by hand.
    freeComWideString(variable);
}

TEST(ComWideString, ReplaceThroughNullAddressDoesNothing)
{
    replaceComWideString(nullptr, u"ignored");
}
