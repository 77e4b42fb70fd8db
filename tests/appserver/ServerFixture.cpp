/*
 * Gives each provider test a freshly prepared database and the means to work on it. SetUp has to
 * run first: it copies a file for SQLite, or empties and reinstalls the PostgreSQL database. After
 * that, params and standardParams describe a sign-in, connect and connectAs open a server with it,
 * and otherProgram works on a connection apart from those servers. The free functions build
 * parameters and record changes, mostly from packets already read, and need no fixture.
 */
#include "tests/appserver/ServerFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/DemoUsers.h"
#include "appserver/postgresql/PgDriver.h"
#include "components/UserError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace appsrv::test {

using zorvik::ColumnDef;
using zorvik::ConnectionParams;
using zorvik::DataPacket;
using zorvik::ParamList;
using zorvik::RecordChange;

// GoogleTest appends this to the test's name, so it must differ per backend and hold only letters,
// digits and underscores.
std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Backend.
void PrintTo(Backend b, std::ostream* os)
{
    *os << (b == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

namespace {

// The demo file is made once per run (its password hashes take a while) and
// copied for every test.
const QString& sqliteTemplate()
{
    // dir is declared before file because members are initialised in that order and the path in
    // file comes from dir.
    struct Template {
        QTemporaryDir dir;
        QString file;
        Template()
            : file(dir.filePath(QStringLiteral("template.sqlite")))
        {
            installDemoDatabase({QStringLiteral("SQLite"), {}, file, {}, {}});
        }
    };
    // Built on the first call, so a run without SQLite tests does not pay for it. The directory
    // lasts until the program ends, which keeps the returned reference and the file usable.
    static const Template t;
    return t.file;
}

ConnectionParams postgresParams(const QString& user, const QString& password)
{
    // The third field holds host and port joined by a colon; for SQLite the same field holds the
    // file path.
    return {QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"),
            qEnvironmentVariable("ZORVIK_PG_HOST") + QLatin1Char(':') + qEnvironmentVariable("ZORVIK_PG_PORT"), user,
            password};
}

void resetPostgres()
{
    const ConnectionParams p =
        postgresParams(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
    {
        // The inner block destroys the query and then its connection before the install begins.
        DbConnection c(QStringLiteral("QPSQL"));
        PgDriver::openMaintenance(c, p);
        QSqlQuery q(c.db());
        // Roles are not objects owned inside a database, so the login roles made by connectAs
        // survive this from test to test.
        ASSERT_TRUE(q.exec(QStringLiteral("DROP OWNED BY CURRENT_USER"))) << q.lastError().text().toStdString();
    }
    installDemoDatabase(p);
}

} // namespace

void ServerTest::SetUp()
{
    if (isPostgres()) {
        if (qEnvironmentVariableIsEmpty("ZORVIK_PG_HOST"))
            GTEST_SKIP() << "ZORVIK_PG_HOST is not set: no PostgreSQL server for this run";
        resetPostgres();
    } else {
        ASSERT_TRUE(dir_.isValid());
        // QFile::copy does not overwrite an existing file. The target is always free because each
        // test object has its own dir_.
        ASSERT_TRUE(QFile::copy(sqliteTemplate(), sqliteFile()));
    }
}

ConnectionParams ServerTest::params(const QString& user, const QString& password) const
{
    if (isPostgres())
        return postgresParams(user, password);
    return {QStringLiteral("SQLite"), {}, sqliteFile(), user, password};
}

ConnectionParams ServerTest::standardParams() const
{
    // This is the account that also empties and installs the database, not an ordinary user;
    // connectAs provides those.
    if (isPostgres())
        return params(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
    const DemoSignIn demo = demoSignIn();
    return params(demo.user, demo.password);
}

std::unique_ptr<zorvik::RemoteServer> ServerTest::connect() const
{
    return createServer(standardParams());
}

std::unique_ptr<zorvik::RemoteServer> ServerTest::connectAs(const QString& code) const
{
    if (!isPostgres()) {
        for (const DemoUser& u : loadDemoUsers().users)
            if (u.code == code)
                return createServer(params(u.code, u.password));
        ADD_FAILURE() << "no demo user " << code.toStdString();
        return {};
    }
    // PostgreSQL folds unquoted names to lower case, while the comparison with rolname is exact,
    // so CARLOS must become carlos for both to agree. The name is pasted into the SQL text, so
    // code has to be a plain identifier.
    const QString role = code.toLower();
    const QString password = QStringLiteral("prueba-") + role;
    otherProgram(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') "
                                "THEN CREATE ROLE %1 LOGIN; END IF; END $$")
                     .arg(role));
    // Set on every call, because a role left by an earlier test or run keeps whatever password it
    // had.
    otherProgram(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    // As the suite's users are: the module's user role, nothing of its own.
    otherProgram(QStringLiteral("GRANT zorvik_usuario TO %1").arg(role));
    return createServer(params(role, password));
}

QVariantList ServerTest::otherProgram(const QString& sql) const
{
    DbConnection c(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
    if (isPostgres()) {
        PgDriver::openMaintenance(
            c, postgresParams(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")));
    } else {
        c.db().setDatabaseName(sqliteFile());
        EXPECT_TRUE(c.db().open());
    }
    // Declared after c so that the query is destroyed before its connection.
    QSqlQuery q(c.db());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QVariantList out;
    // Statements without a result set, such as CREATE ROLE, skip the loop and give an empty list.
    while (q.isSelect() && q.next())
        out << q.value(0);
    return out;
}

ParamList filters(std::initializer_list<std::pair<const char*, QVariant>> list)
{
    ParamList out;
    for (const auto& [name, value] : list) {
        zorvik::ParamValue p;
        p.name = QString::fromLatin1(name);
        p.value = value;
        // The declared type follows the type held by the QVariant: 1 for COD_EMPR goes out as
        // SmallInt, a QString as Text. Types not listed, 64-bit integers among them, are also
        // declared Text, while the value itself is left as it was.
        switch (value.metaType().id()) {
        case QMetaType::Int:
            p.type = zorvik::FieldType::SmallInt;
            break;
        case QMetaType::Double:
            p.type = zorvik::FieldType::Double;
            break;
        case QMetaType::QDateTime:
            p.type = zorvik::FieldType::DateTime;
            break;
        default:
            p.type = zorvik::FieldType::Text;
            break;
        }
        out << p;
    }
    return out;
}

DataPacket fetchRecords(zorvik::RemoteServer& s, const ParamList& params)
{
    return s.fetch(QStringLiteral("DtsPNmECoPr"), QStringLiteral("SELECT * FROM NM_ECOPR\n"), params);
}

DataPacket query(zorvik::RemoteServer& s, const QString& sql, const ParamList& params, const QString& provider)
{
    return s.fetch(provider, sql, params);
}

int countOf(zorvik::RemoteServer& s, const QString& table)
{
    const DataPacket p = query(s, QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
    // QList::value gives a default for a missing index, so an empty packet counts as 0 instead of
    // reading out of range.
    return p.rows.value(0).value(0).toInt();
}

QHash<QString, QVariant> rowOf(const DataPacket& p, int row)
{
    QHash<QString, QVariant> out;
    // Keys are upper case whatever case the server reports, so look them up that way. If two
    // columns share a name, the later one wins.
    for (int i = 0; i < p.columns.size(); ++i)
        out.insert(p.columns[i].name.toUpper(), p.rows[row][i]);
    return out;
}

QHash<QString, QVariant> newRecord(const QString& account)
{
    return {
        {QStringLiteral("ACT_USUA"), QStringLiteral("ANA")},
        {QStringLiteral("ACT_HORA"), QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))},
        {QStringLiteral("ACT_ESTA"), QStringLiteral("A")},
        {QStringLiteral("COD_EMPR"), 1},
        {QStringLiteral("COD_SECC"), QStringLiteral("02")},
        {QStringLiteral("TIP_ECPR"), QStringLiteral("S")},
        {QStringLiteral("COD_CCOS"), 200},
        {QStringLiteral("TIP_ENTI"), QStringLiteral("BAN")},
        {QStringLiteral("COD_ENTI"), 3},
        {QStringLiteral("NIT_ENTI"), 860034313.0},
        {QStringLiteral("COD_CUEN"), account},
        {QStringLiteral("TIP_CUEN"), QStringLiteral("AHR")},
        {QStringLiteral("POS_CINS"), QStringLiteral("26-01-01-002 Seccional Norte")},
        {QStringLiteral("CAR_GORD"), QStringLiteral("Coordinador")},
        {QStringLiteral("MED_PAGO"), QStringLiteral("TT")},
        {QStringLiteral("NOM_EXDR"), QStringLiteral("Dirección Seccional Norte")},
        {QStringLiteral("TIP_EXDR"), 5},
        {QStringLiteral("CAR_GXDR"), QStringLiteral("Coordinador")},
        {QStringLiteral("COD_PILA"), 900336004.0},
        {QStringLiteral("COD_CONT"), 30},
    };
}

namespace {
// Fixes the column order of an insert, since a QHash has no dependable order. The names match the
// keys of newRecord.
const QStringList& recordColumns()
{
    static const QStringList names =
        QStringLiteral(
            "ACT_USUA,ACT_HORA,ACT_ESTA,COD_EMPR,COD_SECC,TIP_ECPR,COD_CCOS,TIP_ENTI,COD_ENTI,NIT_ENTI,COD_CUEN,"
            "TIP_CUEN,POS_CINS,CAR_GORD,MED_PAGO,NOM_EXDR,TIP_EXDR,CAR_GXDR,COD_PILA,COD_CONT")
            .split(QLatin1Char(','));
    return names;
}
} // namespace

RecordChange insertOf(const QHash<QString, QVariant>& values)
{
    RecordChange c;
    c.kind = RecordChange::Kind::Insert;
    for (const QString& name : recordColumns()) {
        // Every column is declared Text, whatever its value holds. A name missing from values
        // sends an invalid QVariant, and a key outside recordColumns is silently left out.
        c.columns.append(ColumnDef{name, zorvik::FieldType::Text, 0, false});
        c.newValues.append(values.value(name));
    }
    return c;
}

RecordChange updateOf(const DataPacket& read, int row, const QHash<QString, QVariant>& changes)
{
    RecordChange c;
    c.kind = RecordChange::Kind::Update;
    c.columns = read.columns;
    // The old values are those of the packet, not of the database now, so a packet read earlier
    // gives a change based on that earlier state.
    c.oldValues = read.rows[row];
    c.newValues = read.rows[row];
    // Each key must name a column of read, because the index found is used without a check.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        c.newValues[read.columnIndex(it.key())] = it.value();
    return c;
}

RecordChange deleteOf(const DataPacket& read, int row)
{
    RecordChange c;
    c.kind = RecordChange::Kind::Delete;
    c.columns = read.columns;
    c.oldValues = read.rows[row];
    return c;
}

int rowWithAccount(const DataPacket& p, const QString& account)
{
    const int col = p.columnIndex(QStringLiteral("COD_CUEN"));
    // The first match wins. Only the cell is trimmed, so account must come without surrounding
    // blanks.
    for (int i = 0; i < p.rows.size(); ++i)
        if (p.rows[i][col].toString().trimmed() == account)
            return i;
    return -1;
}

} // namespace appsrv::test
