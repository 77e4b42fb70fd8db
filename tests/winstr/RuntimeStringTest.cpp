/*
 * Checks a reference-counted UTF-16 string whose count and length sit in front of its characters,
 * and the scoped holder that takes and drops a reference. The tests drive the count by hand or
 * through the holder, then compare it with the expected number or ask whether the block is gone.
 * Null stands for the empty string, and a count of -1 marks a constant that counting must leave
 * alone.
 */
#include "winstr/RuntimeString.h"
#include "winstr/RuntimeStringRef.h"

#include "tests/winstr/FreedMemory.h"
#include "tests/winstr/TextSamples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

using namespace zorvik::winstr;

namespace {

// The header fields as a foreign reader finds them, in front of the text.
qint32 rawField(const char16_t* s, int offsetBack)
{
    // Copying the bytes avoids reading a char16_t buffer through a pointer to another type.
    qint32 value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(s) - offsetBack, sizeof value);
    return value;
}

// A heap string released on every path, whatever the test did to its count.
class RuntimeStringTest : public ::testing::Test {
protected:
    // A failed check can leave extra references behind, so the count is brought down to 1 before
    // the final release. A test that has already given the string away must set s to null; the
    // count then reads 0 and the release does nothing.
    void TearDown() override
    {
        while (runtimeStringRefCount(s) > 1)
            runtimeStringRelease(s);
        runtimeStringRelease(s);
    }
    // Starts with a count of 1, which the fixture owns.
    char16_t* s = newRuntimeString(u"800");
};

} // namespace

TEST(RuntimeString, CarriesEveryTextWithCountAndLengthInFront)
{
    for (const auto& [name, text] : zorvik::test::textSamples()) {
        SCOPED_TRACE(name);
        char16_t* s = newRuntimeString(text);
        if (text.isEmpty()) {
            EXPECT_EQ(s, nullptr) << "the empty string is null";
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(rawField(s, 8), 1) << "count 8 bytes in front";
            // Here the length is in characters, so "a", a surrogate pair and "b" give 4.
            EXPECT_EQ(rawField(s, 4), text.size()) << "length in characters 4 bytes in front";
            EXPECT_EQ(s[text.size()], u'\0');
        }
        EXPECT_EQ(runtimeStringLength(s), text.size());
        EXPECT_EQ(runtimeStringToQString(s), text);
        runtimeStringRelease(s);
    }
}

TEST(RuntimeString, NullIsEmptyAndUncounted)
{
    EXPECT_EQ(runtimeStringToQString(nullptr), QString());
    EXPECT_EQ(runtimeStringRefCount(nullptr), 0);
    runtimeStringAddRef(nullptr);
    runtimeStringRelease(nullptr);
    // The holder must accept null too, both when it takes its reference and when it drops it.
    const RuntimeStringRef held(nullptr);
    EXPECT_EQ(held.toQString(), QString());
}

TEST_F(RuntimeStringTest, CountsReferencesAndFreesAtZero)
{
    runtimeStringAddRef(s);
    runtimeStringAddRef(s);
    EXPECT_EQ(runtimeStringRefCount(s), 3);
    runtimeStringRelease(s);
    runtimeStringRelease(s);
    EXPECT_EQ(runtimeStringRefCount(s), 1);
    EXPECT_EQ(runtimeStringToQString(s), QStringLiteral("800")) << "still alive at count 1";

    char16_t* const gone = s;
    runtimeStringRelease(gone);
    // Without this, TearDown would read the count of a freed block.
    s = nullptr;
    EXPECT_FREED(gone);
}

TEST_F(RuntimeStringTest, HolderTakesOneReferenceForItsScope)
{
    {
        const RuntimeStringRef held(s);
        EXPECT_EQ(held.get(), s);
        EXPECT_EQ(runtimeStringRefCount(s), 2);
        EXPECT_EQ(held.toQString(), QStringLiteral("800"));
    }
    EXPECT_EQ(runtimeStringRefCount(s), 1);
}

TEST_F(RuntimeStringTest, HolderReleasesWhenTheCallThrows)
{
    const auto call = [](char16_t* argument) {
        const RuntimeStringRef held(argument);
        // The holder is already built at this point, so unwinding destroys it and the count goes
        // from 2 back to 1.
        throw std::invalid_argument("not an integer");
    };
    EXPECT_THROW(call(s), std::invalid_argument);
    EXPECT_EQ(runtimeStringRefCount(s), 1);
}

TEST_F(RuntimeStringTest, HolderOfTheLastReferenceFreesOnExit)
{
    char16_t* const handedOver = s;
    // Ownership passes to the test body. The count goes 1, 2 with the holder, 1 after the release
    // below, and 0 when the scope ends.
    s = nullptr;
    {
        const RuntimeStringRef held(handedOver);
        runtimeStringRelease(handedOver); // the caller lets go during the call
        EXPECT_EQ(held.toQString(), QStringLiteral("800"));
    }
    EXPECT_FREED(handedOver);
}

TEST(RuntimeString, ConstantIsNeverCountedNorFreed)
{
    // The header and the characters live in static storage, so no release may hand them to the
    // heap.
    static constexpr RuntimeStringConstant constant(u"600");
    char16_t* const s = constant.data();
    EXPECT_EQ(rawField(s, 8), -1);
    EXPECT_EQ(rawField(s, 4), 3);
    EXPECT_EQ(runtimeStringToQString(s), QStringLiteral("600"));

    runtimeStringAddRef(s);
    // More releases than references: a count that really moved would not end at -1.
    for (int i = 0; i < 3; ++i)
        runtimeStringRelease(s); // freeing static memory would abort here
    {
        const RuntimeStringRef held(s);
        EXPECT_EQ(held.toQString(), QStringLiteral("600"));
    }
    EXPECT_EQ(runtimeStringRefCount(s), -1);
}
