// The demo data holds the cases the module's rules need, and the load
// generator fills a company with valid records.
#include "tests/appserver/ServerFixture.h"

#include "appserver/LoadGenerator.h"

namespace appsrv::test {
namespace {

using zorvik::DataPacket;

// Runs the lookups that entity and accounting codes must pass against the demo data, and then
// against records made by the load generator. Two helpers turn each lookup into a yes or no: a
// code is accepted when its statement finds a row. The first test proves that the data holds
// refused cases as well as accepted ones, the second that the stored records obey the lookups, and
// the third that a generated company does too and that a second load replaces the first.
class DemoDataTest : public ServerTest {};

// Three conditions do the refusing: the company, the branch (COD_SUCU = 0) and the entity type. An
// entity that fails one of them gives no row.
const QString kBankLookup =
    QStringLiteral("SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SUCU = 0) AND\n"
                   "(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n");
// The IN list limits the codes to four kinds, so a code that exists in the company with another
// CAM_RELA gives no row.
const QString kAccountingLookup =
    QStringLiteral("SELECT COD_CONT, NOM_CONT, CAM_RELA\nFROM NM_NCCON\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                   "               CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS',\n                                     "
                   "   'COD_GPRO') AND\n"
                   "               (COD_CONT = :P_COD_CONT)\n");

// The type is fixed to BAN, so an entity of another type answers false, just like one that does
// not exist.
bool isBankOfCompany(zorvik::RemoteServer& s, int company, int entity)
{
    return !query(s, kBankLookup,
                  filters({{"P_COD_EMPR", company}, {"P_TIP_ENTI", QStringLiteral("BAN")}, {"P_COD_ENTI", entity}}),
                  QStringLiteral("DtsPNmEntid"))
                .rows.isEmpty();
}

bool isAccountingOfAKind(zorvik::RemoteServer& s, int company, int code)
{
    return !query(s, kAccountingLookup, filters({{"P_COD_EMPR", company}, {"P_COD_CONT", code}}),
                  QStringLiteral("DtsPNmNccon"))
                .rows.isEmpty();
}

TEST_P(DemoDataTest, holdsTheCasesTheEntityAndAccountingRulesRefuse)
{
    auto s = connect();
    struct Bank {
        int company, entity;
        bool passes;
        const char* why;
    };
    // Each refused row differs from an accepted one in a single respect: type, branch or company.
    // Entity 9 appears twice, refused for company 1 and accepted for company 2.
    const Bank banks[] = {
        {1, 2, true, "bank of the company"},          {1, 5, false, "existing entity that is not a bank"},
        {1, 8, false, "bank of another branch"},      {1, 9, false, "bank of another company"},
        {2, 9, true, "that bank in its own company"},
    };
    for (const Bank& b : banks)
        EXPECT_EQ(isBankOfCompany(*s, b.company, b.entity), b.passes) << b.why;
    // Entities 5 and 8 do exist in company 1, so their refusals above come from the type and the
    // branch and not from missing rows.
    EXPECT_EQ(countOf(*s, QStringLiteral("NM_ENTID WHERE COD_EMPR = 1 AND COD_ENTI IN (5, 8)")), 2);

    EXPECT_TRUE(isAccountingOfAKind(*s, 1, 10));
    EXPECT_FALSE(isAccountingOfAKind(*s, 1, 90)) << "accounting code of another kind";
    // Likewise code 90 is there, and only its kind keeps it out of the lookup.
    EXPECT_EQ(countOf(*s, QStringLiteral("NM_NCCON WHERE COD_EMPR = 1 AND COD_CONT = 90")), 1);

    for (int company = 1; company <= 3; ++company) {
        SCOPED_TRACE(company);
        const DataPacket kinds = query(*s,
                                       QStringLiteral("SELECT DISTINCT CAM_RELA FROM NM_NCCON WHERE COD_EMPR = :c AND "
                                                      "CAM_RELA IN ('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')"),
                                       filters({{"c", company}}));
        // DISTINCT over a list of four kinds can give at most 4 rows, so 4 means that the company
        // has a code of each kind.
        EXPECT_EQ(kinds.rows.size(), 4);
        for (const char* table : {"nm_tnomi", "nm_gprot", "gn_ccost", "nm_gacon"})
            EXPECT_GE(countOf(*s, QStringLiteral("%1 WHERE cod_empr = %2").arg(QLatin1String(table)).arg(company)), 3)
                << table;
    }
}

TEST_P(DemoDataTest, parameterRecordsOfBothHeaderTypesFollowTheRules)
{
    auto s = connect();
    const DataPacket records = fetchRecords(*s);
    QSet<QString> types;
    for (int r = 0; r < records.rows.size(); ++r) {
        const auto v = rowOf(records, r);
        const int company = v[QStringLiteral("COD_EMPR")].toInt();
        const QString header = v[QStringLiteral("TIP_ECPR")].toString();
        // Collects company and header type as one text, such as 1E or 2S, for the check of
        // combinations at the end.
        types << QStringLiteral("%1%2").arg(company).arg(header);
        SCOPED_TRACE(v[QStringLiteral("COD_CUEN")].toString().toStdString());
        // With header E the section is the company's own number as text, so company 2 has "2".
        // With header S it must be a section found in GN_INFSC for that company.
        if (header == QLatin1String("E")) {
            EXPECT_EQ(v[QStringLiteral("COD_SECC")].toString(), QString::number(company));
        } else {
            ASSERT_EQ(header, QStringLiteral("S"));
            const DataPacket branch =
                query(*s, QStringLiteral("SELECT NOM_SECC FROM GN_INFSC WHERE COD_EMPR = :e AND COD_SECC = :s"),
                      filters({{"e", company}, {"s", v[QStringLiteral("COD_SECC")]}}));
            EXPECT_EQ(branch.rows.size(), 1);
        }
        EXPECT_TRUE(isBankOfCompany(*s, company, v[QStringLiteral("COD_ENTI")].toInt()));
        EXPECT_TRUE(isAccountingOfAKind(*s, company, v[QStringLiteral("COD_CONT")].toInt()));
    }
    // Three companies times two header types make six combinations. The set also guards against an
    // empty read, which would pass the loop without checking anything.
    EXPECT_EQ(types, (QSet<QString>{QStringLiteral("1E"), QStringLiteral("1S"), QStringLiteral("2E"),
                                    QStringLiteral("2S"), QStringLiteral("3E"), QStringLiteral("3S")}));
}

TEST_P(DemoDataTest, loadGeneratorReplacesACompanysRecordsWithValidOnes)
{
    // Company 7, 40 records and 9 third parties, as the counts below confirm. The demo records are
    // of companies 1 to 3, so this one starts apart from them.
    generateLoad(standardParams(), {7, 40, 9});
    auto s = connect();
    DataPacket records = fetchRecords(*s, filters({{"COD_EMPR", 7}}));
    ASSERT_EQ(records.rows.size(), 40);
    EXPECT_EQ(countOf(*s, QStringLiteral("GN_TERCE WHERE COD_EMPR = 7")), 9);
    for (int r = 0; r < records.rows.size(); ++r) {
        const auto v = rowOf(records, r);
        EXPECT_TRUE(isBankOfCompany(*s, 7, v[QStringLiteral("COD_ENTI")].toInt()));
        EXPECT_TRUE(isAccountingOfAKind(*s, 7, v[QStringLiteral("COD_CONT")].toInt()));
        // The number is written with no decimals and no exponent. The default format keeps six
        // digits, so 34567890 would become 3.45679e+07 and match no row.
        EXPECT_EQ(countOf(*s, QStringLiteral("GN_TERCE WHERE COD_EMPR = 7 AND COD_TERC = %1")
                                  .arg(v[QStringLiteral("COD_PILA")].toDouble(), 0, 'f', 0)),
                  1);
    }

    // A smaller second load tells replacing from adding: 5 records and 2 third parties must
    // remain, not 45 and 11.
    generateLoad(standardParams(), {7, 5, 2});
    EXPECT_EQ(fetchRecords(*s, filters({{"COD_EMPR", 7}})).rows.size(), 5);
    EXPECT_EQ(countOf(*s, QStringLiteral("GN_TERCE WHERE COD_EMPR = 7")), 2);
    EXPECT_EQ(fetchRecords(*s).rows.size(), 12 + 5) << "other companies keep their records";
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoDataTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace appsrv::test
