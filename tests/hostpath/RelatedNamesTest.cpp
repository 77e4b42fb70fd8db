// Each record names its related code in the list of its own accounting
// code's kind, in the grid and on the edit panel as the user scrolls.
#include "tests/hostpath/HostPath.h"
#include "tests/screen/DemoRelatedCodes.h"

#include <QLabel>

namespace hostpath {
namespace {

class RelatedNames : public HostPathTest {};

TEST_P(RelatedNames, followTheAccountingCodeOfTheRecordShown)
{
    ASSERT_TRUE(load());
    showEditPanel();
    ASSERT_EQ(rowsShown(), int(std::size(zorvik::test::kCompany1RelatedCodes)));
    auto* label = child<QLabel>(QStringLiteral("LblCamRela"));
    ASSERT_NE(label, nullptr);
    for (int row = 0; row < rowsShown(); ++row) {
        if (row > 0)
            click(QStringLiteral("nbNext"));
        const int codCont = text(QStringLiteral("DBECodCont")).toInt();
        SCOPED_TRACE(codCont);
        const zorvik::test::DemoRelatedCode* expected = zorvik::test::demoRelatedCodeOf(codCont);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(text(QStringLiteral("DBECamRela")), QString::number(expected->codCcos));
        EXPECT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), QString::fromUtf8(expected->name));
        EXPECT_EQ(label->text(), QString::fromUtf8(expected->label));
        EXPECT_TRUE(gridTexts().value(row).split(QLatin1Char('|')).contains(QString::fromUtf8(expected->name)))
            << "the grid row names it too";
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RelatedNames, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
