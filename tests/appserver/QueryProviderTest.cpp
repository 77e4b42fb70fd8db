// The command-text providers: one read-only statement as the client sends
// it, named params bound, columns typed from the declared types; and the
// providers that bring their own statement.
#include "tests/appserver/ServerFixture.h"

namespace appsrv::test {
namespace {

using zorvik::DataPacket;
using zorvik::FieldType;

// Sends statements through the command-text providers and checks what is refused, what runs and
// how the result is typed. The helper query takes the text, the params and the provider's name,
// and refusal turns a thrown refusal into its message. Refused statements are followed by a read
// that shows the data unchanged. Further tests run one statement several times with new params,
// compare column types and sizes with the declared ones, and cover the providers that ignore the
// client's text.
class QueryProviderTest : public ServerTest {};

// The ORDER BY makes two reads comparable row by row, which the check before and after the refused
// statements relies on.
const QString kThirdParties =
    QStringLiteral("SELECT COD_EMPR, COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE ORDER BY COD_EMPR, COD_TERC");

TEST_P(QueryProviderTest, statementsThatWriteOrComeInPairsAreRefusedAndNothingRuns)
{
    struct Case {
        const char* sql;
        // When set, the message must also speak of more than one statement. For the others any
        // refusal counts.
        bool several; // refused for holding a second statement
    };
    // The first word does not decide: a comment may stand before a DELETE, and a WITH may lead to
    // a write or hold one inside. In the row with 'a;b' the semicolons in the quotes and comments
    // do not separate anything, but the one between them does.
    const Case cases[] = {
        {"INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC) VALUES (1, 1, 'x')", false},
        {"UPDATE GN_TERCE SET NOM_TERC = 'x'", false},
        {"DELETE FROM GN_TERCE", false},
        {"CREATE TABLE ZX_PRUEBA (A INTEGER)", false},
        {"DROP TABLE GN_TERCE", false},
        {"PRAGMA foreign_keys = OFF", false},
        {"  -- lista de terceros\n DELETE FROM GN_TERCE", false},
        {"WITH t AS (SELECT 1 AS a) DELETE FROM GN_TERCE", false},
        {"WITH t AS (SELECT 1 AS a) UPDATE GN_TERCE SET NOM_TERC = 'x'", false},
        {"WITH d AS (DELETE FROM GN_TERCE RETURNING COD_TERC) SELECT * FROM d", false},
        {"UPDATE GN_TERCE SET NOM_TERC = 'x' RETURNING COD_TERC", false},
        {"SELECT COD_TERC FROM GN_TERCE; DELETE FROM GN_TERCE", true},
        {"SELECT 1;DELETE FROM GN_TERCE", true},
        {"SELECT 'a;b' AS t /* ; */ ; DELETE FROM GN_TERCE -- ;", true},
        {"VALUES (1); CREATE TABLE ZX_PRUEBA (A INTEGER)", true},
    };
    auto s = connect();
    const DataPacket before = query(*s, kThirdParties);
    // With an empty table, the comparison after the loop would hold even if a DELETE had run.
    ASSERT_FALSE(before.rows.isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString message = refusal([&] { query(*s, QString::fromUtf8(c.sql)); });
        EXPECT_FALSE(message.isEmpty());
        if (c.several) {
            EXPECT_TRUE(message.contains(QStringLiteral("más de una sentencia"))) << message.toStdString();
        }
    }
    // Covers the inserts, updates, deletes and the drop at once: any of them would have changed
    // these rows or made the read fail.
    EXPECT_EQ(query(*s, kThirdParties).rows, before.rows);
    // A read of ZX_PRUEBA must fail, which shows that neither of the CREATE statements made the
    // table.
    EXPECT_FALSE(refusal([&] { query(*s, QStringLiteral("SELECT COUNT(*) FROM ZX_PRUEBA")); }).isEmpty());
}

TEST_P(QueryProviderTest, oneStatementIsAcceptedWhateverQuotesAndCommentsHold)
{
    // A closing semicolon may be followed by blanks or a comment, and semicolons inside quotes,
    // quoted names and comments do not count as the start of a second statement.
    const char* statements[] = {
        "SELECT NOM_TERC FROM GN_TERCE;",
        "SELECT NOM_TERC FROM GN_TERCE ;  -- fin\n",
        "SELECT NOM_TERC FROM GN_TERCE WHERE NOM_TERC <> 'a;b'",
        "SELECT NOM_TERC AS \"x;y\" FROM GN_TERCE",
        "-- terceros; todos\nSELECT NOM_TERC FROM GN_TERCE /* ; DELETE */",
        "WITH t AS (SELECT NOM_TERC FROM GN_TERCE) SELECT * FROM t",
    };
    auto s = connect();
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        // Each statement gives all 10 third parties; the one with a condition excludes a name that
        // none of them has.
        EXPECT_EQ(query(*s, QString::fromUtf8(sql)).rows.size(), 10);
    }
}

TEST_P(QueryProviderTest, lookupStatementsRunWithTheirNamedParams)
{
    auto s = connect();
    const QString entity =
        QStringLiteral("SELECT NIT_ENTI, NOM_ENTI\nFROM NM_ENTID\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                       "(COD_SUCU = 0) AND\n(TIP_ENTI = :P_TIP_ENTI) AND\n(COD_ENTI = :P_COD_ENTI)\n");
    const DataPacket bank =
        query(*s, entity, filters({{"P_COD_EMPR", 1}, {"P_TIP_ENTI", QStringLiteral("BAN")}, {"P_COD_ENTI", 2}}),
              QStringLiteral("DtsPNmEntid"));
    ASSERT_EQ(bank.rows.size(), 1);
    EXPECT_EQ(rowOf(bank, 0)[QStringLiteral("NOM_ENTI")], QVariant(QStringLiteral("Bancolombia")));
    // The number is expected as a double, the type that the column is given in the typing test
    // below.
    EXPECT_EQ(rowOf(bank, 0)[QStringLiteral("NIT_ENTI")], QVariant(890903938.0));

    // Re-run with new values: the prepared statement is reused.
    const DataPacket other =
        query(*s, entity, filters({{"p_cod_empr", 3}, {"P_TIP_ENTI", QStringLiteral("BAN")}, {"P_COD_ENTI", 10}}),
              QStringLiteral("DtsPNmEntid"));
    ASSERT_EQ(other.rows.size(), 1);
    EXPECT_EQ(rowOf(other, 0)[QStringLiteral("NOM_ENTI")], QVariant(QStringLiteral("Banco AV Villas")));

    const QString third =
        QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC\nFROM GN_TERCE\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
                       "(COD_TERC = :P_COD_TERC)\n");
    const DataPacket person =
        query(*s, third, filters({{"P_COD_EMPR", 1}, {"P_COD_TERC", 34567890.0}}), QStringLiteral("DtsPGnTerce"));
    ASSERT_EQ(person.rows.size(), 1);
    EXPECT_EQ(rowOf(person, 0)[QStringLiteral("APE_TERC")], QVariant(QStringLiteral("Ortiz Castaño")));

    // The list the related-code lookup keeps open, in lower case.
    const DataPacket costCentres =
        query(*s, QStringLiteral("select cod_empr, cod_ccos, nom_ccos from gn_ccost where cod_empr = :codempr"),
              filters({{"codempr", 1}}), QStringLiteral("DtsPCamRela"));
    EXPECT_EQ(costCentres.rows.size(), 3);

    // Two of the three params are left out. That must be refused, and not run as if the missing
    // ones were null and simply find nothing.
    EXPECT_FALSE(refusal([&] {
                     query(*s, entity, filters({{"P_COD_EMPR", 1}}), QStringLiteral("DtsPNmEntid"));
                 }).isEmpty());
    // A correct statement is still refused when the provider's name is unknown.
    EXPECT_FALSE(refusal([&] { query(*s, QStringLiteral("SELECT 1"), {}, QStringLiteral("DtsPNoExiste")); }).isEmpty());
}

// A text param finds the rows of its text whatever its letters, run after
// run of the same prepared statement (the company param the same in every
// run, the text now and then too): a shorter text after a longer one is
// not read with what remained of the longer, nor a text that outgrew the
// room the one before it left.
TEST_P(QueryProviderTest, textParamsFindTheRowsOfTheirTextRunAfterRun)
{
    auto s = connect();
    const QString bySurname = QStringLiteral("SELECT COD_TERC FROM GN_TERCE WHERE (COD_EMPR = :P_COD_EMPR) AND "
                                             "(APE_TERC = :P_APE_TERC)");
    // Each pair is a surname and the rows it must find. "Ortiz" follows the full surname, so
    // leftover letters would wrongly give 1 row. "Castano" differs from "Castaño" by one letter,
    // which takes two bytes in UTF-8. The 300 letters outgrow any earlier text, the empty text
    // comes straight after them, and the last run shows that the first surname is still found.
    const std::pair<QString, qsizetype> runs[] = {{QStringLiteral("Ortiz Castaño"), 1},
                                                  {QStringLiteral("Ortiz Castaño"), 1},
                                                  {QStringLiteral("Ortiz"), 0},
                                                  {QStringLiteral("Ortiz Castano"), 0},
                                                  {QStringLiteral("Ortiz Castaño"), 1},
                                                  {QString(300, u'x'), 0},
                                                  {QString(), 0},
                                                  {QStringLiteral("Ortiz Castaño"), 1}};
    for (const auto& [surname, rows] : runs) {
        SCOPED_TRACE(surname.toStdString());
        const DataPacket found =
            query(*s, bySurname, filters({{"P_COD_EMPR", 1}, {"P_APE_TERC", surname}}), QStringLiteral("DtsPGnTerce"));
        ASSERT_EQ(found.rows.size(), rows);
        if (rows == 1) {
            // A count of 1 could also be the wrong person, so the code is checked too.
            EXPECT_EQ(rowOf(found, 0)[QStringLiteral("COD_TERC")], QVariant(34567890.0));
        }
    }
}

// The client's param lists outlive a read, not the read's use of them: a
// read whose text param must be converted (fixed text with its blanks)
// binds its own value, whatever became of the list of the read before,
// whose param was bound where it was: kept, changed or gone.
TEST_P(QueryProviderTest, aReadBindsItsOwnParamsWhateverBecameOfTheListsOfReadsBefore)
{
    auto s = connect();
    const QString bySurname = QStringLiteral("SELECT COD_TERC FROM GN_TERCE WHERE (COD_EMPR = :P_COD_EMPR) AND "
                                             "(APE_TERC = :P_APE_TERC)");
    const auto surname = [](zorvik::FieldType type, const QString& text) {
        auto params = std::make_unique<zorvik::ParamList>(filters({{"P_COD_EMPR", 1}}));
        params->append(zorvik::ParamValue{QStringLiteral("P_APE_TERC"), type, text});
        return params;
    };
    const QString found = QStringLiteral("Ortiz Castaño");
    enum class After { Kept, Changed, Destroyed };
    for (const After after : {After::Kept, After::Changed, After::Destroyed}) {
        SCOPED_TRACE(int(after));
        // Bound where it is: a text as the param holds it.
        auto before = surname(FieldType::Text, found);
        ASSERT_EQ(query(*s, bySurname, *before, QStringLiteral("DtsPGnTerce")).rows.size(), 1);
        if (after == After::Changed)
            (*before)[1].value = QStringLiteral("Ortiz");
        if (after == After::Destroyed)
            before.reset();
        // Converted: bound as the read's own value, without its blanks.
        const auto now = surname(FieldType::FixedText, QStringLiteral("Sin tercero   "));
        EXPECT_EQ(query(*s, bySurname, *now, QStringLiteral("DtsPGnTerce")).rows.size(), 0);
        const auto again = surname(FieldType::FixedText, found + QStringLiteral("  "));
        EXPECT_EQ(query(*s, bySurname, *again, QStringLiteral("DtsPGnTerce")).rows.size(), 1);
    }
}

// A client that sends ever new texts (criteria typed into a lookup): the
// server keeps a bounded number of them prepared, freeing on the database
// server what it forgets, and a text forgotten reads as before when it comes
// again.
TEST_P(QueryProviderTest, everNewTextsKeepABoundedNumberOfStatementsAndReadAsBefore)
{
    auto s = connect();
    const auto allBut = [](int code) {
        return QStringLiteral("SELECT COD_TERC FROM GN_TERCE WHERE COD_EMPR = 1 AND COD_TERC <> %1 ORDER BY COD_TERC")
            .arg(code);
    };
    const DataPacket first = query(*s, allBut(0));
    ASSERT_FALSE(first.rows.isEmpty());
    for (int code = 1; code <= 300; ++code)
        ASSERT_EQ(query(*s, allBut(code)).rows.size(), first.rows.size()) << code;
    EXPECT_EQ(query(*s, allBut(0)).rows, first.rows);
    if (GetParam() == Backend::PostgreSQL) {
        const DataPacket kept = query(*s, QStringLiteral("SELECT COUNT(*) AS N FROM pg_prepared_statements"));
        const int n = rowOf(kept, 0)[QStringLiteral("N")].toInt();
        EXPECT_GT(n, 1);
        EXPECT_LE(n, 256) << "statements the reader forgot stay prepared on the server";
    }
}

// The size is the declared length for the text columns and 0 for the other types in these cases.
struct ExpectedColumn {
    const char* name;
    FieldType type;
    int size;
};

TEST_P(QueryProviderTest, columnsAreTypedFromTheDeclaredTypes)
{
    struct Case {
        const char* provider;
        const char* sql;
        zorvik::ParamList params;
        std::vector<ExpectedColumn> columns;
    };
    // The cases cover fixed text, small integers, doubles, date-times and a blob. The DtsGnEmpre
    // text is empty because that provider brings its own statement. The two with 1=0 give no rows,
    // so their types cannot have been taken from values.
    const Case cases[] = {
        {"DtsPGnInfsc",
         "SELECT COD_SECC, NOM_SECC\nFROM GN_INFSC\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n(COD_SECC = :P_COD_SECC)\n",
         filters({{"P_COD_EMPR", 1}, {"P_COD_SECC", QStringLiteral("01")}}),
         {{"COD_SECC", FieldType::FixedText, 10}, {"NOM_SECC", FieldType::FixedText, 40}}},
        {"DtsPNmNccon",
         "SELECT COD_CONT, NOM_CONT, CAM_RELA\nFROM NM_NCCON\nWHERE (COD_EMPR = :P_COD_EMPR) AND\n"
         "               CAM_RELA IN('COD_TNOM','COD_GAST','COD_CCOS',\n"
         "                                        'COD_GPRO') AND\n               (COD_CONT = :P_COD_CONT)\n",
         filters({{"P_COD_EMPR", 1}, {"P_COD_CONT", 10}}),
         {{"COD_CONT", FieldType::SmallInt, 0},
          {"NOM_CONT", FieldType::FixedText, 40},
          {"CAM_RELA", FieldType::FixedText, 8}}},
        {"DtsGnEmpre",
         "",
         filters({{"PSM_COD_EMPR", 2}}),
         {{"COD_EMPR", FieldType::SmallInt, 0},
          {"INI_EMPR", FieldType::FixedText, 10},
          {"NOM_EMPR", FieldType::FixedText, 80},
          {"BMP_REPO", FieldType::Blob, 0},
          {"NIT_EMPR", FieldType::Double, 0},
          {"PAI_EMPR", FieldType::SmallInt, 0}}},
        // The lookup dialog's empty opening: no rows, but typed columns.
        {"DtsPTemporal",
         " SELECT TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI  FROM NM_ENTID              WHERE (COD_EMPR = 7) AND "
         " (COD_SUCU = 0) AND  (TIP_ENTI = 'BAN')  AND 1=0",
         {},
         {{"TIP_ENTI", FieldType::FixedText, 3},
          {"COD_ENTI", FieldType::SmallInt, 0},
          {"NIT_ENTI", FieldType::Double, 0},
          {"NOM_ENTI", FieldType::FixedText, 40}}},
        {"DtsPTemporal",
         "SELECT ACT_HORA, COD_PILA, TIP_EXDR FROM NM_ECOPR WHERE 1=0",
         {},
         {{"ACT_HORA", FieldType::DateTime, 0},
          {"COD_PILA", FieldType::Double, 0},
          {"TIP_EXDR", FieldType::SmallInt, 0}}},
    };
    auto s = connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const DataPacket p = query(*s, QString::fromUtf8(c.sql), c.params, QString::fromLatin1(c.provider));
        // Must stop the test on a mismatch, since the loop below indexes the packet's columns by
        // the expected count.
        ASSERT_EQ(p.columns.size(), qsizetype(c.columns.size()));
        for (size_t i = 0; i < c.columns.size(); ++i) {
            const zorvik::ColumnDef& got = p.columns[i];
            // SQLite names columns as the statement spells them; PostgreSQL folds them.
            const QString name = QString::fromLatin1(c.columns[i].name);
            EXPECT_EQ(got.name, isPostgres() ? name.toLower() : name);
            EXPECT_EQ(got.type, c.columns[i].type) << c.columns[i].name;
            EXPECT_EQ(got.size, c.columns[i].size) << c.columns[i].name;
        }
    }
}

TEST_P(QueryProviderTest, companyProvidersBringTheirOwnStatements)
{
    auto s = connect();
    // The text sent is no valid statement, so the row can come only from the provider's own one.
    const DataPacket header =
        s->fetch(QStringLiteral("DtsGnEmpre"), QStringLiteral("ignored"), filters({{"PSM_COD_EMPR", 3}}));
    ASSERT_EQ(header.rows.size(), 1);
    const auto company = rowOf(header, 0);
    EXPECT_EQ(company[QStringLiteral("NOM_EMPR")], QVariant(QStringLiteral("E.S.E. Hospital San Rafael de Neiva")));
    // The image arrives as raw bytes that begin with the PNG signature. The escape ends before the
    // P, which is no hexadecimal digit.
    EXPECT_TRUE(company[QStringLiteral("BMP_REPO")].toByteArray().startsWith("\x89PNG"));

    // The companies come in order of their code, one row each for 1, 2 and 3, with the code in the
    // first of two columns.
    const DataPacket all = s->fetch(QStringLiteral("DtsPCdsGnEmpre"), {}, {});
    ASSERT_EQ(all.rows.size(), 3);
    EXPECT_EQ(all.columns.size(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(all.rows[i][0], QVariant(i + 1));

    // The standard users of both backends may use every company.
    EXPECT_EQ(s->fetch(QStringLiteral("DtsPCdsGnUempr"), {}, {}).rows, all.rows);
    // ... and a param cannot ask for another user's companies.
    EXPECT_EQ(s->fetch(QStringLiteral("DtsPCdsGnUempr"), {}, filters({{"SESSION_USER", QStringLiteral("LUCIA")}})).rows,
              all.rows);

    // Unlike the providers above, this one runs the client's text, with its blanks at both ends
    // and its own param.
    const DataPacket listing =
        s->fetch(QStringLiteral("DtsPEmpresa"),
                 QStringLiteral(" SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR "),
                 filters({{"CODEMPR", 1}}));
    ASSERT_EQ(listing.rows.size(), 1);
    EXPECT_EQ(rowOf(listing, 0)[QStringLiteral("NIT_EMPR")], QVariant(891580002.0));
}

// Runs every test of the class once for each backend, so a difference between the two shows up
// under the backend's name.
INSTANTIATE_TEST_SUITE_P(Backends, QueryProviderTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace appsrv::test
