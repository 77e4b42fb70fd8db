// Where the build keeps the assertions (the sanitizer preset), the rules the
// server's code states are checked as it runs: a binding lent to one read
// is not lent again by another while the first still holds it, and a cache
// of statements has room for one at least.
#include "appserver/Driver.h"
#include "appserver/TextCache.h"

#include <gtest/gtest.h>

namespace appsrv {
namespace {

TEST(AssertedRules, areKeptWhereTheBuildAsksForThem)
{
#if ZORVIK_ASSERTS
#if defined(NDEBUG) || defined(QT_NO_DEBUG)
    ADD_FAILURE() << "an optimised build with ZORVIK_ASSERTS leaves its assertions out";
#endif
#else
    GTEST_SKIP() << "this build leaves the assertions out";
#endif
}

#if ZORVIK_ASSERTS
class AssertedRulesDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AssertedRulesDeathTest, aBindingStillLentToAReadIsNotLentByAnother)
{
    Bindings bindings(1);
    const QVariant value(7);
    EXPECT_DEATH(
        {
            BindingLoans first(bindings);
            first.lend(0, value);
            BindingLoans second(bindings);
        },
        "borrows");
    {
        BindingLoans read(bindings);
        read.lend(0, value);
        EXPECT_TRUE(bindings[0].borrows());
    }
    EXPECT_FALSE(bindings[0].borrows()) << "the loans end with their read";
    BindingLoans next(bindings); // and the next read may lend again
}

TEST_F(AssertedRulesDeathTest, aCacheWithoutRoomIsRefused)
{
    EXPECT_DEATH(TextCache<int>(0), "capacity");
}
#endif

} // namespace
} // namespace appsrv
