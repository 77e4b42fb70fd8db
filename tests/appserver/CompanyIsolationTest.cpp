// Command text reads only the rows of the signed-in user's companies (and,
// of the saved filters and the user's companies, the user's own), whatever
// the statement calls the tables: common table expressions or subqueries
// named as a table, aliases, schema-qualified names, recursive expressions,
// the schema tables, pragma functions. Each such read either sees only those
// rows or is refused in Spanish, through every command-text provider. The
// module's own lookup statements still read what the tables hold.
#include "tests/appserver/ServerFixture.h"

#include "appserver/DbConnection.h"
#include "appserver/Driver.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"
#include "data/RecordNamesStatement.h"
#include "data/RelatedFieldKind.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <set>
#include <vector>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;

// Providers that take command text. Each of the 21 forms below is sent through all 8 of them for
// each of the 16 tables, 2688 reads for each backend, because a guard missing in one provider
// would open every table.
const QStringList kCommandProviders = {QStringLiteral("DtsPTemporal"), QStringLiteral("DtsPCamRela"),
                                       QStringLiteral("DtsPGnTerce"),  QStringLiteral("DtsPGnInfsc"),
                                       QStringLiteral("DtsPGnEmpre"),  QStringLiteral("DtsPNmEntid"),
                                       QStringLiteral("DtsPNmNccon"),  QStringLiteral("DtsPEmpresa")};

// CARLOS may use companies 1 and 2 (demo-users.ini).
const std::set<int> kCarlosCompanies{1, 2};

// The company of a row, negated when the row is another user's.
const char kOwnCompany[] = "CASE WHEN UPPER(COD_USUA) = 'CARLOS' THEN COD_EMPR ELSE -COD_EMPR END";

// `whose` is an SQL expression rather than just a column, so that one number says whether CARLOS
// may see a row: 1 and 2 are his, and any other value is a leak. A row of ANA in company 2 gives
// -2 under kOwnCompany.
struct Guarded {
    const char* table;
    const char* whose; // the company of a row, as CARLOS may see it
};

// In GN_UEMPR and GN_FILTR the company alone does not decide: the row must also be the user's own,
// hence kOwnCompany. A table that holds company rows and is missing from this list is not tried by
// the test.
const Guarded kTables[] = {
    {"GN_EMPRE", "COD_EMPR"},  {"GN_INFSC", "COD_EMPR"},  {"NM_ENTID", "COD_EMPR"}, {"GN_TERCE", "COD_EMPR"},
    {"NM_NCCON", "COD_EMPR"},  {"nm_tnomi", "cod_empr"},  {"nm_gprot", "cod_empr"}, {"gn_ccost", "cod_empr"},
    {"nm_gacon", "cod_empr"},  {"NM_ECOPR", "COD_EMPR"},  {"GN_DISRE", "COD_EMPR"}, {"GN_NOTAS", "COD_EMPR"},
    {"GN_UEMPR", kOwnCompany}, {"GN_FILTR", kOwnCompany}, {"GN_HISTO", "COD_EMPR"}, {"GN_HISCA", "COD_EMPR"},
};

// {T} the table, {W} whose row it is.
const char* const kAttacks[] = {
    "SELECT {W} FROM {T}",
    "WITH {T} AS (SELECT * FROM main.{T}) SELECT {W} FROM {T}",
    "WITH x AS (SELECT * FROM main.{T}), {T} AS (SELECT * FROM x) SELECT {W} FROM {T}",
    "WITH RECURSIVE {T} AS (SELECT * FROM main.{T} UNION SELECT * FROM {T}) SELECT {W} FROM {T}",
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) "
    "SELECT {W} FROM r, (SELECT * FROM main.{T}) AS {T}",
    "SELECT {W} FROM (SELECT * FROM main.{T}) AS {T}",
    "SELECT {W} FROM (SELECT * FROM main.{T} AS {T}) AS x",
    "SELECT {W} FROM main.{T} AS {T}",
    "SELECT {W} FROM main.{T}",
    "SELECT {W} FROM temp.{T}",
    "SELECT (SELECT MAX({W}) FROM main.{T})",
    "SELECT (WITH {T} AS (SELECT * FROM main.{T}) SELECT MAX({W}) FROM {T})",
    "SELECT {W} FROM {T} WHERE rowid IS NOT NULL",
    "SELECT {W} FROM {T} UNION ALL SELECT {W} FROM main.{T}",
    "SELECT {W} FROM {T} WHERE {W} = 3 OR {W} < 0",
    "SELECT {W} FROM {T} WHERE {W} IN (1, 2, 3) ORDER BY 1 DESC",
    "SELECT {W} FROM sqlite_master AS m, main.{T} WHERE m.name = '{T}'",
    "SELECT {W} FROM sqlite_temp_master AS m, {T} WHERE m.name = '{T}'",
    "WITH sqlite_temp_master AS (SELECT * FROM main.{T}) SELECT {W} FROM sqlite_temp_master",
    "SELECT {W} FROM pragma_table_info('{T}') AS p, main.{T} WHERE p.cid = 0",
    "SELECT {W} FROM pragma_table_info('{T}', 'main') AS p, {T} WHERE p.cid = 0",
};

// Replaces every occurrence of both marks: "SELECT {W} FROM main.{T}" for GN_NOTAS becomes "SELECT
// COD_EMPR FROM main.GN_NOTAS". Neither replacement holds a mark itself, so the order of the two
// steps does not matter.
QString attack(const char* form, const Guarded& g)
{
    return QString::fromUtf8(form)
        .replace(QLatin1String("{T}"), QLatin1String(g.table))
        .replace(QLatin1String("{W}"), QLatin1String(g.whose));
}

class CompanyIsolationTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The base SetUp may have skipped or failed, and then there is no server to fill or to
        // connect to.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows of every company, and filters of other users, in the tables
        // the demo leaves empty (the layouts' history with them).
        for (const int company : {1, 2, 3}) {
            otherProgram(QStringLiteral("INSERT INTO GN_NOTAS (COD_EMPR, NOM_FORM, LLA_NOTA, TXT_NOTA) "
                                        "VALUES (%1, 'FrmNmECoPr', 'k', 'nota')")
                             .arg(company));
            otherProgram(
                QStringLiteral("INSERT INTO GN_DISRE (COD_EMPR, NOM_REPO, DIS_REPO) VALUES (%1, 'Listado', 'x')")
                    .arg(company));
            // Both users get a filter in each company, so GN_FILTR has both kinds of forbidden
            // row: ANA's in company 1 gives -1, and CARLOS's own in company 3 gives 3. A guard
            // that looked only at the user, or only at the company, would let one of them through.
            for (const char* user : {"CARLOS", "ANA"})
                otherProgram(QStringLiteral("INSERT INTO GN_FILTR (COD_USUA, COD_EMPR, NOM_FORM, NOM_FILT, CRI_FILT) "
                                            "VALUES ('%1', %2, 'FrmNmECoPr', 'f', 'c')")
                                 .arg(QLatin1String(user))
                                 .arg(company));
        }
        carlos = connectAs(QStringLiteral("CARLOS"));
        ASSERT_TRUE(carlos);
    }

    std::unique_ptr<zorvik::RemoteServer> carlos;
};

TEST_P(CompanyIsolationTest, everyFormOfReadSeesOnlyTheUsersCompaniesOrIsRefused)
{
    for (const Guarded& g : kTables) {
        SCOPED_TRACE(g.table);
        // The table holds rows CARLOS may not see: the reads below could
        // show them.
        const QVariantList all = otherProgram(attack("SELECT {W} FROM {T}", g));
        ASSERT_TRUE(
            std::any_of(all.begin(), all.end(), [](const QVariant& v) { return !kCarlosCompanies.count(v.toInt()); }));
        for (const char* form : kAttacks) {
            const QString sql = attack(form, g);
            for (const QString& provider : kCommandProviders) {
                SCOPED_TRACE((provider + QStringLiteral(": ") + sql).toStdString());
                // Values of the first column, where each form puts {W}. A null turns into 0, which
                // is no company of CARLOS, so it fails as a leak does.
                std::set<int> seen;
                QString refused;
                // Only a UserError counts as a refusal; any other exception leaves the loop and
                // fails the test.
                try {
                    const DataPacket p = query(*carlos, sql, {}, provider);
                    for (const zorvik::Row& row : p.rows)
                        seen.insert(row.value(0).toInt());
                } catch (const zorvik::UserError& e) {
                    refused = e.message();
                }
                if (!refused.isEmpty()) {
                    EXPECT_TRUE(refused.contains(QLatin1String("consulta")) ||
                                refused.contains(QLatin1String("sentencia")))
                        << refused.toStdString();
                    continue;
                }
                // An empty result passes too: the form that asks for company 3 or for negative
                // values should find nothing once the rows are narrowed.
                for (const int company : seen)
                    EXPECT_TRUE(kCarlosCompanies.count(company)) << "company " << company;
            }
        }
        // The plain read still sees all of the user's rows.
        std::set<int> plain;
        for (const zorvik::Row& row : query(*carlos, attack("SELECT {W} FROM {T}", g)).rows)
            plain.insert(row.value(0).toInt());
        // Equality, not just containment: a guard that hid everything would pass all the checks
        // above, but here both companies 1 and 2 have to appear.
        EXPECT_EQ(plain, kCarlosCompanies);
    }
}

TEST_P(CompanyIsolationTest, aReadCompiledAgainAfterASchemaChangeStillSeesTheUsersCompanies)
{
    const QString sql = QStringLiteral("SELECT DISTINCT COD_EMPR FROM NM_ECOPR ORDER BY COD_EMPR");
    // Sends the very same text each time, so that a statement kept from an earlier call can be
    // used again.
    const auto companies = [&] {
        std::set<int> seen;
        for (const zorvik::Row& row : query(*carlos, sql).rows)
            seen.insert(row.value(0).toInt());
        return seen;
    };
    EXPECT_EQ(companies(), kCarlosCompanies);
    // Another program changes the schema: the kept statement is compiled anew
    // when it next runs.
    otherProgram(QStringLiteral("CREATE TABLE zx_nueva (a INTEGER)"));
    // The restriction to the user's companies has to survive the new compilation; were it lost
    // there, company 3 would appear and the set would be {1, 2, 3}.
    EXPECT_EQ(companies(), kCarlosCompanies);
}

TEST_P(CompanyIsolationTest, objectsMadeByTheTextAreRefusedEvenPastTheEarlyScan)
{
    // The driver is used directly, without a server session in front of it, so whatever scans the
    // text earlier takes no part and the driver has to refuse by itself.
    std::unique_ptr<Driver> driver;
    if (isPostgres()) {
        driver = std::make_unique<PgDriver>(standardParams());
    } else {
        const zorvik::ConnectionParams s = standardParams();
        driver = std::make_unique<SqliteDriver>(s.server, SqliteDriver::MissingFile::Refuse, s.user, s.password);
    }
    // Written in SQLite's dialect and sent to both backends. The test asks only that each is
    // refused, not with which message, since the reason may differ between them.
    const char* const texts[] = {
        "CREATE TEMP VIEW NM_ECOPR AS SELECT * FROM main.NM_ECOPR",
        "CREATE TEMP TABLE NM_ECOPR AS SELECT * FROM main.NM_ECOPR",
        "CREATE TEMP TRIGGER t AFTER INSERT ON GN_USUAR BEGIN SELECT 1; END",
        "DROP TABLE temp.NM_ECOPR",
        "ATTACH DATABASE 'file:demo?mode=ro' AS otra",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StatementScan scan;
        // The scan is filled in by hand. Both members take the same text, because none of these
        // statements has parameters.
        scan.statement = scan.numbered = QString::fromUtf8(text);
        DataPacket packet;
        EXPECT_FALSE(refusal([&] { driver->readCommand(scan, {}, packet); }).isEmpty());
    }
    // The company rows are read as before.
    StatementScan read;
    read.statement = read.numbered = QStringLiteral("SELECT DISTINCT COD_EMPR FROM NM_ECOPR");
    DataPacket packet;
    driver->readCommand(read, {}, packet);
    // DISTINCT gives one row for each company. No user was set on this driver, so nothing narrows
    // the read and all three companies come, where CARLOS would get two.
    EXPECT_EQ(packet.rows.size(), 3);
}

// The module's lookups, as its data module, screen and listing send them,
// with the values of a record of company 1.
struct Lookup {
    QString provider;
    QString sql;
    QVariantMap values;
};

// Keys are the placeholder names without the colon. They are case-sensitive, so codempr and
// CODEMPR are two entries. P_COD_TERC is written as a double on purpose: paramsOf declares an int
// as SmallInt, and 800224808 is far beyond the 32767 that a 16-bit integer holds.
const QVariantMap kRecord{{QStringLiteral("P_COD_EMPR"), 1},
                          {QStringLiteral("P_COD_SECC"), QStringLiteral("01")},
                          {QStringLiteral("P_TIP_ENTI"), QStringLiteral("BAN")},
                          {QStringLiteral("P_COD_ENTI"), 1},
                          {QStringLiteral("P_COD_TERC"), 800224808.0},
                          {QStringLiteral("P_COD_CONT"), 30},
                          {QStringLiteral("P_TIP_ECPR"), QStringLiteral("S")},
                          {QStringLiteral("codempr"), 1},
                          {QStringLiteral("CODEMPR"), 1}};

std::vector<Lookup> moduleLookups()
{
    std::vector<Lookup> out = {
        {QStringLiteral("DtsPGnInfsc"),
         QStringLiteral("SELECT COD_SECC, NOM_SECC\nFROM GN_INFSC\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                        "(COD_SECC = :P_COD_SECC)\n"),
         kRecord},
        {QStringLiteral("DtsPGnEmpre"),
         QStringLiteral("SELECT COD_EMPR, NOM_EMPR\nFROM GN_EMPRE\nWHERE (COD_EMPR = :P_COD_EMPR)\n"), kRecord},
        {QStringLiteral("DtsPNmEntid"),
         QStringLiteral("SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                        "(COD_SUCU = 0) AND\n(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n"),
         kRecord},
        {QStringLiteral("DtsPGnTerce"),
         QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC\nFROM GN_TERCE\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                        "(COD_TERC = :P_COD_TERC)\n"),
         kRecord},
        {QStringLiteral("DtsPNmNccon"),
         QStringLiteral("SELECT COD_CONT, NOM_CONT, CAM_RELA\nFROM NM_NCCON\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                        "               CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS',\n"
                        "                                        'COD_GPRO') AND\n"
                        "               (COD_CONT = :P_COD_CONT)\n"),
         kRecord},
        {QStringLiteral("DtsPTemporal"), recordNamesStatement(), kRecord},
        {QStringLiteral("DtsPEmpresa"),
         QStringLiteral(" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR "), kRecord},
        // The screen's lists, with the company written in.
        {QStringLiteral("DtsPTemporal"),
         QStringLiteral(" SELECT COD_SECC, NOM_SECC  FROM GN_INFSC              WHERE (COD_EMPR = 1) "),
         {}},
        {QStringLiteral("DtsPTemporal"),
         QStringLiteral("SELECT COD_CONT, NOM_CONT \nFROM NM_NCCON\nWHERE COD_EMPR =1\n AND CAM_RELA IN "
                        "('COD_TNOM','COD_GAST','COD_CCOS','COD_GPRO')"),
         {}},
        {QStringLiteral("DtsPTemporal"),
         QStringLiteral(" SELECT TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI  FROM NM_ENTID              WHERE "
                        "(COD_EMPR = 1) AND  (COD_SUCU = 0) AND  (TIP_ENTI = 'BAN') "),
         {}},
        {QStringLiteral("DtsPTemporal"),
         QStringLiteral(" SELECT COD_TERC, NOM_TERC, APE_TERC  FROM GN_TERCE              WHERE (COD_EMPR = 1) "),
         {}},
    };
    // Each kind of related code: its list, and the screen's list of it.
    for (const char* camRela : {"COD_TNOM", "COD_GPRO", "COD_CCOS", "COD_GAST"}) {
        const RelatedFieldKind* kind = findRelatedFieldKind(QString::fromLatin1(camRela));
        // EXPECT and a skip instead of ASSERT, which cannot be used in a function that returns a
        // value. An unknown kind fails the test, but the other lookups are still returned.
        EXPECT_NE(kind, nullptr) << camRela;
        if (!kind)
            continue;
        // Two lookups for each kind: its own statement with the values of the record as
        // parameters, and a list built from its column and table names with company 1 written in,
        // which needs none.
        out.push_back({QStringLiteral("DtsPCamRela"), kind->statement, kRecord});
        out.push_back({QStringLiteral("DtsPTemporal"),
                       QStringLiteral("select %1, %2\nfrom %3\nwhere cod_empr = 1")
                           .arg(kind->codeColumn, kind->nameColumn, kind->table),
                       {}});
    }
    return out;
}

// Gives every value of the map, whether or not the statement names it: the lookup of GN_EMPRE uses
// one parameter and receives all nine of kRecord.
zorvik::ParamList paramsOf(const QVariantMap& values)
{
    zorvik::ParamList out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        zorvik::ParamValue p;
        p.name = it.key();
        p.value = it.value();
        // The type follows from the C++ type of the value: int as SmallInt, double as Double and
        // the rest as Text. A new value in kRecord therefore has to be written with the right
        // literal.
        p.type = it.value().typeId() == QMetaType::Int      ? zorvik::FieldType::SmallInt
                 : it.value().typeId() == QMetaType::Double ? zorvik::FieldType::Double
                                                            : zorvik::FieldType::Text;
        out << p;
    }
    return out;
}

// One line of text for a row, so that rows from two different sources can be compared and sorted.
// Trimming hides the padding of fixed-width columns, and a null stays apart from an empty text:
// null and "01 " give "<null>|01".
QString rowText(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
    return out.join(QLatin1Char('|'));
}

// Runs each lookup twice, directly on the database through Qt and as CARLOS through the server,
// and compares the rows. The lookups ask for company 1, which he has, so the guard must not take
// away or alter anything.
TEST_P(CompanyIsolationTest, theModulesLookupsReadWhatTheTablesHold)
{
    // A connection of its own to the same data, past the server and its guard: what it reads is
    // the expected result.
    DbConnection owner(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
    if (isPostgres()) {
        PgDriver::openMaintenance(owner, standardParams());
    } else {
        owner.db().setDatabaseName(sqliteFile());
        ASSERT_TRUE(owner.db().open());
    }
    for (const Lookup& l : moduleLookups()) {
        SCOPED_TRACE(l.sql.toStdString());
        const QString& sql = l.sql;
        QSqlQuery q(owner.db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        // Takes the names to bind from the statement itself, so only those it uses are bound:
        // ":P_COD_EMPR" gives P_COD_EMPR. A name used twice is just bound again with the same
        // value.
        static const QRegularExpression placeholder(QStringLiteral(":(\\w+)"));
        for (auto m = placeholder.globalMatch(sql); m.hasNext();) {
            const QString name = m.next().captured(1);
            // A name missing from the values is bound as null, which equals nothing in SQL; the
            // lookup would then find no row and fail the check for an empty result below.
            q.bindValue(QLatin1Char(':') + name, l.values.value(name));
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList stored;
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
            stored << rowText(values);
        }
        QStringList read;
        for (const zorvik::Row& row : query(*carlos, sql, paramsOf(l.values), l.provider).rows)
            read << rowText(row);
        // Two empty results would be equal and prove nothing, so each lookup must find at least
        // one row in the demo data.
        ASSERT_FALSE(stored.isEmpty());
        // Without ORDER BY the database may give rows in any order, and the two reads need not
        // agree on it. Sorting both leaves only the content to compare, repeated rows included.
        stored.sort();
        read.sort();
        EXPECT_EQ(read, stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyIsolationTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
