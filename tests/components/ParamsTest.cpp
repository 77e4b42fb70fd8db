// A param set from code holds what its type makes of the value, the same
// whether it held nothing before, a value of that type, or a list a read
// still keeps; a value its type refuses leaves the param as it was.
#include "components/Params.h"
#include "components/UserError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zorvik;

namespace {

TEST(Params, aValueSetFromCodeIsHeldAsItsTypeMakesIt)
{
    using Set = std::function<void(Param&)>;
    const auto smallInt = [](int n) -> Set { return [n](Param& p) { p.setAsSmallInt(n); }; };
    const auto integer = [](int n) -> Set { return [n](Param& p) { p.setAsInteger(n); }; };
    const auto text = [](const char* s) -> Set { return [s](Param& p) { p.setAsString(QString::fromUtf8(s)); }; };
    const struct {
        const char* what;
        FieldType type;
        Set first, then;
        bool refused;  // the second
        QVariant held; // after both; invalid for null
    } cases[] = {
        {"a small number, then another", FieldType::SmallInt, smallInt(5), smallInt(7), false, QVariant(7)},
        {"a small number too big", FieldType::SmallInt, smallInt(5), smallInt(70000), true, QVariant(5)},
        {"a number too big, then a small one", FieldType::SmallInt, smallInt(70000), smallInt(9), false, QVariant(9)},
        {"a big integer", FieldType::Integer, integer(1), integer(70000), false, QVariant(70000)},
        {"a text, then another", FieldType::Text, text("BAN"), text("EPS"), false, QVariant(QStringLiteral("EPS"))},
        {"a text, then none", FieldType::Text, text("BAN"), text(""), false, QVariant()},
        {"a number into a text", FieldType::FixedText, text("BAN"), smallInt(3), false, QVariant(QStringLiteral("3"))},
        {"a text into a number", FieldType::SmallInt, smallInt(5), text("12"), false, QVariant(12)},
        {"a text that is no number", FieldType::SmallInt, smallInt(5), text("doce"), true, QVariant(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Params params;
        Param& p = params.add(QStringLiteral("P"), c.type);
        try {
            c.first(p);
        } catch (const UserError&) {
        }
        const ParamList sent = params.toList(); // as a read keeps it
        const QVariant before = p.value();
        bool refused = false;
        try {
            c.then(p);
        } catch (const UserError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(p.value().metaType(), c.held.metaType());
        EXPECT_EQ(p.value(), c.held);
        EXPECT_EQ(sent.front().value, before); // the read's list keeps what it was sent
    }
}

} // namespace
