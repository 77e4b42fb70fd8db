// The banded listing: the column header never prints, the record type
// keeps its previous caption for other types, each band's related caption
// and name are those of its record's own kind; the master alone prints
// nothing and opens nothing.
#include "tests/reports/ListingFixture.h"

#include "components/ClientDataSet.h"
#include "reports/TRptNmECoPr.h"

using namespace zorvik;
using zorvik::test::Listing;

namespace {

using zorvik::test::textsOf;

// Sets the types of company 1's three branch records (01, 02, 03, read in
// that order before the two company-level ones).
QStringList typesSql(const QStringList& types)
{
    QStringList sql;
    for (int i = 0; i < types.size(); ++i)
        sql << QStringLiteral("UPDATE NM_ECOPR SET TIP_ECPR = '%1' WHERE COD_EMPR = 1 AND COD_SECC = '0%2'")
                   .arg(types[i])
                   .arg(i + 1);
    return sql;
}

TEST(BandedListing, recordTypeKeepsItsCaptionForOtherTypes)
{
    struct Case {
        QStringList types;
        QStringList banded;  // first three detail bands
        QStringList listing; // the same three blocks of the parameter listing
    };
    const QString e = QStringLiteral("Empresa"), sec = QStringLiteral("Seccional");
    for (const Case& c :
         {Case{{"E", "E", ""}, {e, e, e}, {e, e, ""}}, Case{{"E", "S", "X"}, {e, sec, sec}, {e, sec, ""}},
          Case{{"", "S", "E"}, {"", sec, e}, {"", sec, e}}}) {
        Listing s(typesSql(c.types));
        ASSERT_TRUE(s.records().isActive());
        TRptNmECoPr rpt(*s.dtm);
        const QStringList banded = textsOf(rpt.prepararPaginas(), QStringLiteral("QRLblTipEcpr"));
        ASSERT_EQ(banded.size(), s.records().recordCount());
        EXPECT_EQ(banded.mid(0, 3), c.banded) << c.types.join(QLatin1Char(',')).toStdString();
        const QStringList listing = textsOf(s.report().prepararListado(), QStringLiteral("MemoDato3"));
        EXPECT_EQ(listing.mid(0, 3), c.listing) << c.types.join(QLatin1Char(',')).toStdString();
    }
}

TEST(BandedListing, printsEveryRecordOfTheDataModuleItIsHanded)
{
    Listing s;
    TRptNmECoPr rpt(*s.dtm); // as the load creates it
    EXPECT_EQ(rpt.objectName(), QStringLiteral("RptNmECoPr"));
    EXPECT_TRUE(Application::instance().forms().contains(&rpt));
    const zreport::PreparedReport& pages = rpt.prepararPaginas();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(textsOf(pages, QStringLiteral("QRDBText3")).size(), s.records().recordCount());
    EXPECT_EQ(textsOf(pages, QStringLiteral("QRExprCuenta")), QStringList{QString::number(s.records().recordCount())});
    EXPECT_TRUE(textsOf(pages, QStringLiteral("QRLblUsuario")).isEmpty()) << "the column header never prints";
    EXPECT_TRUE(textsOf(pages, QStringLiteral("QRShape1")).isEmpty());
    EXPECT_FALSE(textsOf(pages, QStringLiteral("QRLabel1")).isEmpty());
    EXPECT_EQ(textsOf(pages, QStringLiteral("QRDBTextNomEmpr")).value(0), QString()) << "QryEmpresa is never opened";
    EXPECT_FALSE(rpt.QryEmpresa->isActive());
}

TEST(BandedListing, eachBandIsCaptionedAndNamedInItsRecordsOwnKind)
{
    Listing s;
    TRptNmECoPr rpt(*s.dtm);
    const zreport::ReportDefinition& d = rpt.QCKReporte->definition();
    for (int inForce : {40, 10, 30, 20}) { // whatever kind the screen holds
        SCOPED_TRACE(inForce);
        s.dtm->ValidarCampoRelacionado(qint16(inForce));
        zorvik::test::expectEachBlockInItsOwnKind(
            rpt.prepararPaginas(), zorvik::test::objectShowing(d, QStringLiteral("[QryNmECoPr.\"COD_CONT\"]")),
            QStringLiteral("QRLCamRela"),
            zorvik::test::objectShowing(d, QStringLiteral("[QryNmECoPr.\"DtfNmbCamRela\"]")));
    }
    EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(BandedListing, theMasterAlonePrintsNothingAndOpensNothing)
{
    TRptReporteMaestro master;
    EXPECT_EQ(master.windowTitle(), QStringLiteral("RptReporteMaestro"));
    EXPECT_TRUE(master.prepararPaginas().isEmpty());
    EXPECT_FALSE(master.QryEmpresa->isActive());
    EXPECT_EQ(master.QryEmpresa->providerName(), QStringLiteral("DtsPEmpresa"));
    EXPECT_TRUE(master.QryEmpresa->commandText().contains(QStringLiteral("WHERE COD_EMPR = :CODEMPR")));
    EXPECT_EQ(master.QryTemp->providerName(), QStringLiteral("DtsPTemporal"));
}

} // namespace
