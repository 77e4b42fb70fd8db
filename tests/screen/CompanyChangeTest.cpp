// What the screen adds to a change of company: the company header of the
// listing follows the company, and four labels lead to the related
// programs, a path with blanks kept whole.
#include "tests/screen/ScreenFixture.h"

#include "controls/ZInfoAyuda.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

using namespace zorvik;
using zorvik::test::Screen;

namespace {

TEST(ScreenCompanyChange, reReadsTheCompanyHeaderEachTime)
{
    Screen s;
    ClientDataSet& header = *s.dtm->QryGnEmpre2;
    ASSERT_TRUE(header.isActive());
    EXPECT_EQ(header.fieldByName(QStringLiteral("COD_EMPR")).asInteger(), 1);
    for (int company : {3, 2}) {
        s.frm->cmbEmpresa->setCurrentIndex(s.frm->cmbEmpresa->findData(company));
        EXPECT_EQ(header.fieldByName(QStringLiteral("COD_EMPR")).asInteger(), company);
        EXPECT_FALSE(header.fieldByName(QStringLiteral("BMP_REPO")).isNull()) << "the company's logo";
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ScreenCompanyChange, tiesTheLabelsToTheRelatedProgramsInOrder)
{
    Screen s;
    const TFrmNmECoPr& f = *s.frm;
    struct Case {
        const QLabel* label;
        const char* program;
    };
    for (const Case& c : {Case{f.LblCodSecc, "ZGnInfSc"}, Case{f.LblCodCont, "ZNmNccon"},
                          Case{f.LblCodEnti, "Programas de Nómina/ZNmEntid"}, Case{f.LblCodPila, "ZGnTerce"}}) {
        const QString path = f.ZInfoAyuda->pathFor(c.label);
        EXPECT_TRUE(path.endsWith(QString::fromUtf8(c.program)))
            << c.label->objectName().toStdString() << ": " << path.toStdString();
    }
    EXPECT_EQ(Ugnnorma::gStCodiUsua, QStringLiteral("ANA"));
}

} // namespace
