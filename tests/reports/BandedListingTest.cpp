// The banded listing: the column header never prints, the record type
// keeps its previous caption for other types, the related caption follows
// the kind in force; the master alone prints nothing and opens nothing.
#include "ListingFixture.h"

#include "ClientDataSet.h"
#include "TRptNmECoPr.h"

using namespace zorvik;
using zorvik::test::Listing;

namespace {

QStringList textsOf(const zreport::PreparedReport& report, const QString& object)
{
    QStringList out;
    for (const zreport::PreparedPage& page : report.pages) {
        for (const zreport::PreparedItem& item : page.items) {
            if (item.name == object)
                out << item.text;
        }
    }
    return out;
}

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
    for (const Case& c : {Case{{"E", "E", ""}, {e, e, e}, {e, e, ""}},
                          Case{{"E", "S", "X"}, {e, sec, sec}, {e, sec, ""}},
                          Case{{"", "S", "E"}, {"", sec, e}, {"", sec, e}}}) {
        Listing s(typesSql(c.types));
        ASSERT_TRUE(s.records().isActive());
        TRptNmECoPr rpt;
        rpt.setDataModule(s.dtm.get());
        const QStringList banded = textsOf(rpt.prepararPaginas(), QStringLiteral("QRLblTipEcpr"));
        ASSERT_EQ(banded.size(), s.records().recordCount());
        EXPECT_EQ(banded.mid(0, 3), c.banded) << c.types.join(QLatin1Char(',')).toStdString();
        const QStringList listing = textsOf(s.report().prepararListado(), QStringLiteral("MemoDato3"));
        EXPECT_EQ(listing.mid(0, 3), c.listing) << c.types.join(QLatin1Char(',')).toStdString();
    }
}

TEST(BandedListing, findsTheDataModuleByNameAndPrintsEveryRecord)
{
    Listing s;
    s.dtm->setObjectName(QStringLiteral("DtmNmECoPr"));
    TRptNmECoPr rpt; // as the load creates it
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

TEST(BandedListing, relatedCaptionFollowsTheKindInForce)
{
    Listing s;
    TRptNmECoPr rpt;
    rpt.setDataModule(s.dtm.get());
    struct Case {
        int codCont;
        const char* caption;
    };
    for (const Case& c : {Case{40, "Grupo de Prototipos"}, Case{10, "Clase de Nómina"}, Case{30, "Centro de Costo"},
                          Case{20, "Gasto Contable"}}) {
        s.dtm->ValidarCampoRelacionado(qint16(c.codCont));
        const QStringList captions = textsOf(rpt.prepararPaginas(), QStringLiteral("QRLCamRela"));
        ASSERT_EQ(captions.size(), s.records().recordCount());
        EXPECT_EQ(captions.count(QString::fromUtf8(c.caption)), captions.size()) << c.codCont;
    }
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
