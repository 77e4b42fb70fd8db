// A user works only on the companies GN_UEMPR gives them: CARLOS has
// companies 1 and 2 (demo-users.ini) and tries company 3 through every
// provider and method that takes a company.
#include "tests/appserver/ServerFixture.h"
#include "tests/fuzz/CraftedFiles.h"

#include "components/CommaText.h"

#include <QDateTime>

namespace appsrv::test {
namespace {

using zorvik::ColumnDef;
using zorvik::DataPacket;
using zorvik::FieldType;
using zorvik::RecordChange;

const QString kRecords = QStringLiteral("DtsPNmECoPr");

// Two sessions on one server: CARLOS makes the attempts, and the administrator shows what the
// tables really hold. `all` is the administrator's read before a test changes anything. It
// supplies the old values of the changes and is what the tables must still equal after a refusal.
class CompanyAccessTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // has to stop by itself before it connects.
        if (IsSkipped() || HasFatalFailure())
            return;
        admin = connect();
        carlos = connectAs(QStringLiteral("CARLOS"));
        ASSERT_TRUE(carlos);
        all = fetchRecords(*admin);
    }

    static void expectCompanyRefusal(const QString& message, int company)
    {
        // The message must name the company, so that a refusal for some other reason does not pass
        // for this one: with 3 it has to hold "no tiene asignada la empresa 3".
        EXPECT_TRUE(message.contains(QStringLiteral("no tiene asignada la empresa %1").arg(company)))
            << message.toStdString();
    }

    // First row of `company` in the administrator's read.
    int firstRowOf(int company) const
    {
        const int col = all.columnIndex(QStringLiteral("COD_EMPR"));
        for (int r = 0; r < all.rows.size(); ++r)
            if (all.rows[r][col].toInt() == company)
                return r;
        // No row of that company: -1 must not be used as an index into all.rows.
        return -1;
    }

    static QSet<int> companiesIn(const DataPacket& p)
    {
        QSet<int> out;
        const int col = p.columnIndex(QStringLiteral("COD_EMPR"));
        for (const zorvik::Row& r : p.rows)
            out.insert(r[col].toInt());
        return out;
    }

    // A row of a company table of the base form: its provider, the table,
    // and an insert of one row for `company`.
    struct CompanyRows {
        const char* provider;
        const char* table;
        // A plain function pointer, so that one loop can make the row for company 3, which is
        // refused, and for company 2, which is accepted, in either table.
        RecordChange (*insert)(int company);
    };
    // Values are matched to columns by position, so both lists need the same length and order.
    // Every column is declared as Text, whatever its value is: here an int company and a QDateTime
    // go through as they are.
    static RecordChange rowInsert(std::initializer_list<const char*> columns, QVariantList values)
    {
        RecordChange add;
        add.kind = RecordChange::Kind::Insert;
        for (const char* c : columns)
            add.columns.append(ColumnDef{QString::fromLatin1(c), FieldType::Text, 0, false});
        add.newValues = std::move(values);
        return add;
    }
    static RecordChange noteInsert(int company)
    {
        return rowInsert({"COD_EMPR", "NOM_FORM", "LLA_NOTA", "TXT_NOTA", "ACT_USUA", "ACT_HORA"},
                         {company, QStringLiteral("FrmNmECoPr"), QStringLiteral("01"), QStringLiteral("Nota"),
                          QStringLiteral("CARLOS"), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))});
    }
    static RecordChange layoutInsert(int company)
    {
        return rowInsert({"COD_EMPR", "NOM_REPO", "DIS_REPO", "ACT_USUA", "ACT_HORA"},
                         {company, QStringLiteral("Listado"), QStringLiteral("{}"), QStringLiteral("CARLOS"),
                          QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))});
    }

    // Arguments of BuscarPathProgramaArreglo; the tests vary only the login. Its end carries the
    // company: "carlos clave con blancos 3U" is refused for company 3, although blanks stand
    // before it. The last argument, index 4, starts invalid and receives the answer.
    QVariantList programPathsCall(const QString& login) const
    {
        return {QVariant(QVariantList{QStringLiteral("\"ZGnInfSc\",\"ZNmNccon\"")}), login, QStringLiteral("U"),
                QStringLiteral("carlos"), QVariant()};
    }

    std::unique_ptr<zorvik::RemoteServer> admin, carlos;
    DataPacket all;
};

TEST_P(CompanyAccessTest, readsGiveOnlyTheUsersCompaniesAndRefuseAnother)
{
    expectCompanyRefusal(refusal([&] { fetchRecords(*carlos, filters({{"COD_EMPR", 3}})); }), 3);
    // Without a company filter, or with one that is no equality, only the
    // user's companies come.
    const DataPacket own = fetchRecords(*carlos);
    EXPECT_EQ(companiesIn(own), (QSet<int>{1, 2}));
    EXPECT_EQ(own.rows.size(), all.rows.size() - 3); // company 3 has three records
    // This filter is no equality, so it is not refused. It asks for companies from 3 up, CARLOS
    // has 1 and 2, and no row satisfies both.
    EXPECT_TRUE(fetchRecords(*carlos, filters({{"COD_EMPR__GE", 3}})).rows.isEmpty());
    EXPECT_EQ(fetchRecords(*carlos, filters({{"COD_EMPR", 2}})).rows.size(), 4);

    // Here the company comes under another parameter name, PSM_COD_EMPR, and must be checked just
    // the same.
    expectCompanyRefusal(refusal([&] {
                             carlos->fetch(QStringLiteral("DtsGnEmpre"), {}, filters({{"PSM_COD_EMPR", 3}}));
                         }),
                         3);
    EXPECT_EQ(carlos->fetch(QStringLiteral("DtsGnEmpre"), {}, filters({{"PSM_COD_EMPR", 2}})).rows.size(), 1);
    for (const char* list : {"DtsPCdsGnEmpre", "DtsPCdsGnUempr"})
        EXPECT_EQ(companiesIn(carlos->fetch(QString::fromLatin1(list), {}, {})), (QSet<int>{1, 2})) << list;
}

TEST_P(CompanyAccessTest, writesToAnotherCompanyAreRefusedAndWriteNothing)
{
    // Row numbers in `all`, both checked before use because firstRowOf may give -1.
    const int ofThree = firstRowOf(3);
    const int ofOne = firstRowOf(1);
    ASSERT_GE(ofThree, 0);
    ASSERT_GE(ofOne, 0);
    QHash<QString, QVariant> inThree = newRecord(QStringLiteral("999-333"));
    inThree[QStringLiteral("COD_EMPR")] = 3;

    // A change that claims company 1 while the row it finds is of company 3.
    RecordChange disguised = deleteOf(all, ofThree);
    // Only the claimed old value changes; the other old values still describe the row of company
    // 3.
    disguised.oldValues[all.columnIndex(QStringLiteral("COD_EMPR"))] = 1;
    // One more old value goes after those of the columns: a list with a slot for each column,
    // filled only for COD_EMPR, with the row's real company 3 and the claimed 1.
    QVariantList note(all.columns.size());
    note[all.columnIndex(QStringLiteral("COD_EMPR"))] = QVariantList{3, 1};
    disguised.oldValues.append(QVariant(note));

    // Company 3 appears in the new values, in the old values, or in both. The last case starts
    // from a row of company 1, which CARLOS may change, so checking the old values alone would let
    // it move the record to company 3.
    const std::pair<const char*, RecordChange> cases[] = {
        {"insert", insertOf(inThree)},
        {"update", updateOf(all, ofThree, {{QStringLiteral("CAR_GORD"), QStringLiteral("Intruso")}})},
        {"delete", deleteOf(all, ofThree)},
        {"update that moves a record to another company", updateOf(all, ofOne, {{QStringLiteral("COD_EMPR"), 3}})},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        expectCompanyRefusal(refusal([&] { carlos->applyChange(kRecords, change); }), 3);
    }
    // Any refusal will do here: the change speaks of company 1, so the message need not name
    // company 3.
    EXPECT_FALSE(refusal([&] { carlos->applyChange(kRecords, disguised); }).isEmpty());
    // Read as the administrator, since a read by CARLOS would not show whether a row of company 3
    // had changed.
    EXPECT_EQ(fetchRecords(*admin).rows, all.rows);

    // The same user's own companies take the same kinds of change.
    carlos->applyChange(kRecords, updateOf(all, ofOne, {{QStringLiteral("COD_EMPR"), 2}}));
    // Company 2 has four records to begin with, and the one moved from company 1 makes five.
    EXPECT_EQ(fetchRecords(*admin, filters({{"COD_EMPR", 2}})).rows.size(), 5);
}

TEST_P(CompanyAccessTest, notesAndReportLayoutsOfAnotherCompanyAreNeitherReadNorWritten)
{
    for (const CompanyRows& t :
         {CompanyRows{"DtsPGnNotas", "GN_NOTAS", &noteInsert}, CompanyRows{"DtsPGnDisre", "GN_DISRE", &layoutInsert}}) {
        SCOPED_TRACE(t.table);
        const QString provider = QLatin1String(t.provider);
        expectCompanyRefusal(refusal([&] { carlos->applyChange(provider, t.insert(3)); }), 3);
        // The administrator puts in the row that CARLOS must then fail to see and to delete; with
        // an empty table those checks would prove nothing.
        admin->applyChange(provider, t.insert(3));
        expectCompanyRefusal(refusal([&] {
                                 carlos->fetch(provider, QStringLiteral("SELECT * FROM ") + QLatin1String(t.table),
                                               filters({{"COD_EMPR", 3}}));
                             }),
                             3);
        EXPECT_TRUE(carlos->fetch(provider, {}, {}).rows.isEmpty()) << "an unfiltered read shows no row of company 3";

        const DataPacket adminRows = admin->fetch(provider, {}, {});
        // Exactly one row: the administrator's, and none from the insert refused above.
        ASSERT_EQ(adminRows.rows.size(), 1);
        RecordChange remove;
        remove.kind = RecordChange::Kind::Delete;
        remove.columns = adminRows.columns;
        // The old values are just what the server gave, so the delete describes an existing row
        // and the company is the reason left to refuse it.
        remove.oldValues = adminRows.rows[0];
        expectCompanyRefusal(refusal([&] { carlos->applyChange(provider, remove); }), 3);
        EXPECT_EQ(admin->fetch(provider, {}, {}).rows.size(), 1);

        carlos->applyChange(provider, t.insert(2));
        EXPECT_EQ(carlos->fetch(provider, {}, filters({{"COD_EMPR", 2}})).rows.size(), 1);
    }
    // The reader of command text sees the layouts of the user's companies only.
    const DataPacket seen =
        carlos->fetch(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COD_EMPR FROM GN_DISRE"), {});
    // GN_DISRE now holds two rows, one of company 3 from the administrator and one of company 2
    // from CARLOS; only the second may come.
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows[0].value(0).toInt(), 2);
}

// Every print of the company reads its layout: one too large to read is not
// kept, whoever sends it, and one at the limit is.
TEST_P(CompanyAccessTest, aReportLayoutTooLargeToReadIsNotKept)
{
    // Always for company 2, which CARLOS has, so that the refusals below come from the layout and
    // not from the company.
    const auto insert = [](const QByteArray& layout) {
        return rowInsert({"COD_EMPR", "NOM_REPO", "DIS_REPO", "ACT_USUA", "ACT_HORA"},
                         {2, QStringLiteral("Listado"), QString::fromUtf8(layout), QStringLiteral("CARLOS"),
                          QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))});
    };
    const QString provider = QStringLiteral("DtsPGnDisre");
    EXPECT_EQ(refusal([&] { carlos->applyChange(provider, insert(crafted::layoutOfObjects(60000))); }),
              QStringLiteral("El diseño enviado tiene 60000 objetos, más de los 5000 que admite un diseño; quite "
                             "objetos y guárdelo de nuevo."));
    // 17 << 20 is 17825792 bytes, 1 MB over the limit of 16 MB. The text is all blanks and holds
    // no objects, so it is the size that refuses it.
    EXPECT_EQ(refusal([&] { carlos->applyChange(provider, insert(QByteArray(17 << 20, ' '))); }),
              QStringLiteral("El diseño enviado ocupa más de 16 MB, más de lo que admite un diseño; quite imágenes u "
                             "objetos y guárdelo de nuevo."));
    EXPECT_TRUE(carlos->fetch(provider, {}, filters({{"COD_EMPR", 2}})).rows.isEmpty()) << "nothing was kept";
    // Exactly 5000 objects: the limit itself is still accepted.
    carlos->applyChange(provider, insert(crafted::layoutOfObjects(5000)));
    EXPECT_EQ(carlos->fetch(provider, {}, filters({{"COD_EMPR", 2}})).rows.size(), 1);
}

TEST_P(CompanyAccessTest, programPathsAreAnsweredOnlyForTheUsersCompany)
{
    QVariantList other = programPathsCall(QStringLiteral("carlos clave con blancos 3U"));
    expectCompanyRefusal(refusal([&] { carlos->call(QStringLiteral("BuscarPathProgramaArreglo"), other); }), 3);
    EXPECT_FALSE(other[4].isValid()) << "no answer for a refused company";

    QVariantList withoutCompany = programPathsCall(QStringLiteral("carlos clave U"));
    // With no digit before the final U the login names no company. That is refused as well, rather
    // than answered for some default company.
    EXPECT_FALSE(refusal([&] { carlos->call(QStringLiteral("BuscarPathProgramaArreglo"), withoutCompany); }).isEmpty());

    QVariantList own = programPathsCall(QStringLiteral("carlos clave con blancos 2U"));
    carlos->call(QStringLiteral("BuscarPathProgramaArreglo"), own);
    // Two program names were asked for, so the first item of the answer must split into two paths.
    EXPECT_EQ(zorvik::splitCommaText(own[4].toList().value(0).toString()).size(), 2);
}

TEST_P(CompanyAccessTest, aRevokedCompanyIsRefusedAtOnceAndAGrantedOneServed)
{
    // This read comes first on purpose: the session must already hold the old list of companies
    // when the rows of GN_UEMPR change behind its back.
    EXPECT_EQ(fetchRecords(*carlos, filters({{"COD_EMPR", 2}})).rows.size(), 4); // the session has read its companies
    otherProgram(QStringLiteral("DELETE FROM GN_UEMPR WHERE COD_USUA = 'CARLOS' AND COD_EMPR = 2"));
    otherProgram(QStringLiteral("INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('CARLOS', 3)"));

    // Within the time the session keeps its companies a read of company 2 may
    // still pass the first check, but the statement gives no row of it.
    try {
        EXPECT_TRUE(fetchRecords(*carlos, filters({{"COD_EMPR", 2}})).rows.isEmpty());
    } catch (const zorvik::UserError& e) {
        expectCompanyRefusal(e.message(), 2);
    }
    const int ofTwo = firstRowOf(2);
    // A write has no such leeway: it must be refused at once and name company 2, even while the
    // session may still keep the old list.
    expectCompanyRefusal(refusal([&] {
                             carlos->applyChange(
                                 kRecords,
                                 updateOf(all, ofTwo, {{QStringLiteral("CAR_GORD"), QStringLiteral("Revocado")}}));
                         }),
                         2);
    EXPECT_EQ(fetchRecords(*admin).rows, all.rows);

    // Company 3 was not in the list the session had read, yet its three records must come at once,
    // without signing in again.
    EXPECT_EQ(fetchRecords(*carlos, filters({{"COD_EMPR", 3}})).rows.size(), 3);
    carlos->applyChange(kRecords,
                        updateOf(all, firstRowOf(3), {{QStringLiteral("CAR_GORD"), QStringLiteral("Asignado")}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyAccessTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
