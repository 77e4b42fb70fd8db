// zadmin end to end on both backends: installing, users and their companies
// as the server then sees them, upgrading an old schema, refusing a newer
// one, and what `verificar` finds on a broken database.
#include "tests/admin/AdminFixture.h"
#include "tests/appserver/ServerFixture.h"

#include "appserver/AppServer.h"
#include "appserver/DbConnection.h"
#include "appserver/DemoData.h"
#include "appserver/DemoUsers.h"
#include "appserver/MaintenanceTransaction.h"
#include "appserver/Resources.h"
#include "appserver/SchemaVersion.h"
#include "appserver/TableDef.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"
#include "components/UserError.h"
#include "tests/support/ScopedEnv.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace admintest {
namespace {

using appsrv::test::refusal;
using zorvik::ColumnDef;
using zorvik::FieldType;
using zorvik::RecordChange;

// Runs zadmin commands against SQLite and PostgreSQL and judges them by exit code, printed text
// and the state they leave behind. That state is read with SQL through otherProgram(), compared as
// a whole through contents(), or seen through a server session as a user would see it. The tests
// expect 0 for success, 1 for a refused or partly refused command and 2 when verificar finds
// something wrong. The suites are aliases of AdminTest or derive from it, and the instantiations
// at the end run them on both backends.
const QString kPassword = QStringLiteral("clave-de-prueba-1");
// A wrong password and a user already removed are both expected to give exactly this text, so the
// answer doesn't tell which of the two happened.
const QString kBadSignIn = QStringLiteral("Usuario o contraseña incorrectos.");

// The statement has no WHERE on purpose: the companies that come back are those the server lets
// the session see, not those the query asked for. The set folds the many records of one company
// into one entry.
QSet<int> companiesOfRecords(zorvik::RemoteServer& s)
{
    const zorvik::DataPacket p = s.fetch(QStringLiteral("DtsPNmECoPr"), QStringLiteral("SELECT * FROM NM_ECOPR"), {});
    QSet<int> out;
    const int col = p.columnIndex(QStringLiteral("COD_EMPR"));
    for (const zorvik::Row& r : p.rows)
        out.insert(r[col].toInt());
    return out;
}

// Builds the insert of one note as a screen would send it. The key is the caller's, so that a test
// can later look for exactly the note whose writing was refused.
RecordChange noteFor(int company, const QString& key)
{
    RecordChange add;
    add.kind = RecordChange::Kind::Insert;
    for (const char* c : {"COD_EMPR", "NOM_FORM", "LLA_NOTA", "TXT_NOTA", "ACT_USUA", "ACT_HORA"})
        add.columns.append(ColumnDef{QString::fromLatin1(c), FieldType::Text, 0, false});
    // The values match the column names above by position, so a column added there needs its value
    // at the same place here.
    add.newValues = {company,
                     QStringLiteral("FrmNmECoPr"),
                     key,
                     QStringLiteral("Nota"),
                     QStringLiteral("ZADM_A"),
                     QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))};
    return add;
}

using Install = AdminTest;

// The second run repeats --demo too, so the comparison of contents also shows that the demo data
// isn't inserted twice.
TEST_P(Install, installsOnceAndASecondRunChangesNothing)
{
    const ZadminResult first = admin({QStringLiteral("instalar"), QStringLiteral("--demo")});
    ASSERT_EQ(first.exitCode, 0) << first.all().toStdString();
    const QString current = QString::number(appsrv::kSchemaVersion);
    EXPECT_TRUE(first.out.contains(QStringLiteral("instalado el esquema de Zorvik, versión ") + current))
        << first.out.toStdString();
    // A new database is made by the same steps as an old one is upgraded by.
    QStringList steps;
    // Version 1 has no row of its own in GN_VESQU, so the list begins at 2. With a current version
    // of 8 the rows expected would be 2, 3, 4, 5, 6, 7 and 8.
    for (int step = 2; step <= appsrv::kSchemaVersion; ++step)
        steps << QString::number(step);
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT VER_ESQU FROM GN_VESQU ORDER BY VER_ESQU")), steps);
    const QStringList before = contents();

    const ZadminResult again = admin({QStringLiteral("instalar"), QStringLiteral("--demo")});
    ASSERT_EQ(again.exitCode, 0) << again.all().toStdString();
    EXPECT_TRUE(again.out.contains(
        QStringLiteral("ya tiene el esquema de Zorvik (versión %1); no se cambió nada").arg(current)))
        << again.out.toStdString();
    EXPECT_EQ(contents(), before);

    // A fresh installation must satisfy the checker completely; otherwise the tests that break
    // something could not tell their own damage from what was there before.
    const ZadminResult check = admin({QStringLiteral("verificar")});
    EXPECT_EQ(check.exitCode, 0) << check.all().toStdString();
    EXPECT_FALSE(check.out.contains(QStringLiteral("ERROR"))) << check.out.toStdString();
}

// Without --demo there is no company and no user, and verificar still ends with 0: an empty
// database counts as a sound one.
TEST_P(Install, withoutDemoLeavesTheTablesEmpty)
{
    const ZadminResult r = admin({QStringLiteral("instalar")});
    ASSERT_EQ(r.exitCode, 0) << r.all().toStdString();
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_USUAR")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(admin({QStringLiteral("verificar")}).exitCode, 0);
}

using Users = AdminTest;

// One session stays open while the user's companies change and while the user is removed. It shows
// that rights are not fixed at sign-in: the same session loses company 1, gains company 2 and in
// the end loses both.
TEST_P(Users, aUserSeesExactlyTheirCompaniesUntilTheyChangeOrTheUserIsRemoved)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    // The code is given in lower case here and expected in upper case in the list and in the
    // session.
    const ZadminResult added = admin(
        addUserArguments(QStringLiteral("zadm_a"), QStringLiteral("1,3"), QStringLiteral("Ana Prueba")), kPassword);
    ASSERT_EQ(added.exitCode, 0) << added.all().toStdString();
    EXPECT_TRUE(admin({QStringLiteral("usuario"), QStringLiteral("lista")})
                    .out.contains(QRegularExpression(QStringLiteral("ZADM_A +U +sí +1,3 +Ana Prueba"))));

    // This session is kept to the end of the test as the witness of later changes; the other
    // sign-ins are short-lived.
    std::unique_ptr<zorvik::RemoteServer> open = connect(QStringLiteral("ZADM_A"), kPassword);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->session().userCode, QStringLiteral("ZADM_A"));
    EXPECT_EQ(companiesOffered(*open), (QSet<int>{1, 3}));
    EXPECT_EQ(companiesOfRecords(*open), (QSet<int>{1, 3}));
    // This write must succeed, since an exception would fail the test. It gives the later refusal
    // its meaning: the same kind of note for company 1 is refused only after the assignment has
    // changed.
    open->applyChange(QStringLiteral("DtsPGnNotas"), noteFor(1, QStringLiteral("antes")));
    EXPECT_EQ(refusal([&] { connect(QStringLiteral("ZADM_A"), kPassword + QStringLiteral("x")); }), kBadSignIn);

    ASSERT_EQ(
        admin({QStringLiteral("usuario"), QStringLiteral("empresas"), QStringLiteral("ZADM_A"), QStringLiteral("2")})
            .exitCode,
        0);
    // A new sign-in sees the new list as well. The temporary session lives until the end of the
    // statement, long enough for the companies to be read from it.
    EXPECT_EQ(companiesOffered(*connect(QStringLiteral("ZADM_A"), kPassword)), QSet<int>{2});
    // The session already open: company 1 is out of reach at once.
    EXPECT_EQ(companiesOffered(*open), QSet<int>{2});
    EXPECT_EQ(companiesOfRecords(*open), QSet<int>{2});
    // Only part of the message is compared, enough to show that the refusal names company 1 and
    // not some other cause.
    EXPECT_TRUE(refusal([&] {
                    open->applyChange(QStringLiteral("DtsPGnNotas"), noteFor(1, QStringLiteral("despues")));
                }).contains(QStringLiteral("no tiene asignada la empresa 1")));

    const ZadminResult removed = admin({QStringLiteral("usuario"), QStringLiteral("quitar"), QStringLiteral("ZADM_A")});
    ASSERT_EQ(removed.exitCode, 0) << removed.all().toStdString();
    EXPECT_EQ(refusal([&] { connect(QStringLiteral("ZADM_A"), kPassword); }), kBadSignIn);
    // Removing the user must also remove the company assignments, or a later user with the same
    // code would find them waiting.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_UEMPR WHERE COD_USUA = 'ZADM_A'")),
              QStringList{QStringLiteral("0")});
    // The open session writes nothing more, not even to its last company,
    // and reads no company's data.
    EXPECT_FALSE(refusal([&] {
                     // Company 2 was still assigned just before the removal, so the refusal can
                     // only come from the user being gone. The text is left open and only its
                     // presence is required.
                     open->applyChange(QStringLiteral("DtsPGnNotas"), noteFor(2, QStringLiteral("quitado")));
                 }).isEmpty());
    // The exception alone doesn't prove that nothing was stored, so the table is asked too.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE LLA_NOTA = 'quitado'")),
              QStringList{QStringLiteral("0")});
    // Two outcomes are right: the read gives no rows, or it fails because the session has ended. A
    // read that returns any company's records is the failure.
    try {
        EXPECT_TRUE(companiesOfRecords(*open).isEmpty());
    } catch (const zorvik::UserError&) {
        SUCCEED() << "PostgreSQL ended the session";
    }
    // On PostgreSQL a user is also a database role, named in lower case, and it has to go with the
    // user.
    if (isPostgres()) {
        EXPECT_TRUE(otherProgram(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname = 'zadm_a'")).isEmpty());
    }
}

// One refused way of adding a user. An empty password stands for a run that supplies none, and the
// message is a fragment to be found in the error output.
struct BadAdd {
    const char* what;
    QStringList arguments;
    QString password;
    const char* message;
};

// ZADM_B is added first, so that the case of a repeated user has somebody to collide with. The
// snapshot is taken after that and must still hold when the refused additions are done.
TEST_P(Users, aRefusedAdditionSaysWhyAndChangesNothing)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    ASSERT_EQ(admin(addUserArguments(QStringLiteral("ZADM_B"), QStringLiteral("2")), kPassword).exitCode, 0);
    const QStringList before = contents();
    const auto add = [](const char* code, const char* companies) {
        return addUserArguments(QString::fromLatin1(code), QString::fromLatin1(companies));
    };
    // Each case spoils one thing and keeps the rest valid. In "1,9" company 1 exists and 9 does
    // not, which shows that a list is refused whole instead of being assigned in part; "zadm_b"
    // shows that the case of the letters doesn't make a new user.
    const BadAdd cases[] = {
        {"a company that does not exist", add("ZADM_A", "1,9"), kPassword, "La empresa 9 no exist"},
        {"a user already there", add("zadm_b", "1"), kPassword, "El usuario ZADM_B ya existe"},
        {"a code that is no user code", add("1ZADM", "1"), kPassword, "no es válido"},
        {"no password and no terminal to ask it at", add("ZADM_A", "1"), {}, "No hay una terminal"},
        {"a company list that is not one", add("ZADM_A", "uno"), kPassword, "no es un código de empresa"},
        {"a type other than A or U", add("ZADM_A", "1") + QStringList{QStringLiteral("--tipo"), QStringLiteral("X")},
         kPassword, "El tipo de usuario"},
    };
    for (const BadAdd& c : cases) {
        const ZadminResult r = admin(c.arguments, c.password);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.all().toStdString();
    }
    // One comparison after the loop is enough, since a write left by any of the cases would still
    // be visible here.
    EXPECT_EQ(contents(), before);
    // Roles belong to the PostgreSQL server and not to one database's tables, so a role left by a
    // refused addition is looked for separately.
    if (isPostgres()) {
        EXPECT_TRUE(otherProgram(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname = 'zadm_a'")).isEmpty());
    }
}

// A user of the suite (on PostgreSQL a role with the users' column rights,
// not the installer) changes a record's account and inserts one: the record
// keeps its identity and the new one gets its own from the database.
TEST_P(Users, aUserChangesARecordsKeyAndInsertsOneWhileTheDatabaseGivesTheIdentities)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    ASSERT_EQ(
        admin(addUserArguments(QStringLiteral("zadm_b"), QStringLiteral("1"), QStringLiteral("Beto Prueba")), kPassword)
            .exitCode,
        0);
    std::unique_ptr<zorvik::RemoteServer> s = connect(QStringLiteral("ZADM_B"), kPassword);
    ASSERT_TRUE(s);
    const QString provider = QStringLiteral("DtsPNmECoPr");
    const zorvik::DataPacket read = s->fetch(provider, QStringLiteral("SELECT * FROM NM_ECOPR"), {});
    ASSERT_FALSE(read.rows.isEmpty());
    // Positions are taken by name from the packet just read. Both changes below reuse its columns,
    // so the same positions are right for their values.
    const int account = read.columnIndex(QStringLiteral("COD_CUEN"));
    const int identity = read.columnIndex(QStringLiteral("IDE_ECPR"));
    const QVariant kept = read.rows.row(0).value(identity);

    // Old and new values begin as the same row and then differ only in the account. The old values
    // still hold the previous key, by which the stored record can be found.
    RecordChange change{RecordChange::Kind::Update, read.columns, read.rows.row(0), read.rows.row(0)};
    change.newValues[account] = QStringLiteral("0570-0012-9999");
    s->applyChange(provider, change);
    // An insert has no old values. Copying a stored row keeps its other columns valid, and the new
    // account keeps it from repeating the key of an existing record.
    RecordChange insert{RecordChange::Kind::Insert, read.columns, {}, read.rows.row(0)};
    insert.newValues[account] = QStringLiteral("0570-0012-0001");
    // The copied row still carries the first record's identity; it is cleared so that the database
    // gives a new one.
    insert.newValues[identity] = QVariant();
    s->applyChange(provider, insert);

    // The record found under its new account must have the identity read before the change: it was
    // updated in place, not deleted and inserted again.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT IDE_ECPR FROM NM_ECOPR WHERE COD_CUEN = '0570-0012-9999'")),
              QStringList{kept.toString()});
    const QStringList given =
        otherProgram(QStringLiteral("SELECT IDE_ECPR FROM NM_ECOPR WHERE COD_CUEN = '0570-0012-0001'"));
    // Fatal, because front() on an empty list is not allowed.
    ASSERT_EQ(given.size(), 1);
    EXPECT_FALSE(given.front().isEmpty());
    // The number given must belong to one record only; a reused identity would count 2.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE IDE_ECPR = %1").arg(given.front())),
              QStringList{QStringLiteral("1")});
}

// Adds to AdminTest the means to start from an older schema and to compare records across the step
// that gives them an identity column.
class Versions : public AdminTest {
protected:
    // A database as an earlier version of the schema made it, with the demo
    // data and one user of its own.
    void createAtVersion(int version) { createAtVersion(version, sqliteFile()); }
    // Builds the older database through the server's own functions, because the schema version has
    // to be chosen and the tests run "instalar" only for the current one. The file is used on
    // SQLite alone; PostgreSQL signs in with the user and password from the environment.
    void createAtVersion(int version, const QString& file)
    {
        appsrv::ensureResources();
        const appsrv::Backend backend = isPostgres() ? appsrv::Backend::PostgreSQL : appsrv::Backend::SQLite;
        appsrv::DbConnection c(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
        if (isPostgres())
            appsrv::PgDriver::openMaintenance(
                c, signIn(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD")));
        else
            appsrv::SqliteDriver::openMaintenance(c, file, appsrv::SqliteDriver::MissingFile::CreateEmpty);
        // Schema and demo data are made inside one transaction, which has to be committed before
        // the version is checked and before another connection can see them.
        appsrv::MaintenanceTransaction t(c.db(), backend);
        appsrv::createSchema(c.db(), backend, version);
        appsrv::insertDemoData(c.db(), backend, appsrv::loadDemoUsers(),
                               isPostgres() ? qEnvironmentVariable("ZORVIK_PG_USER") : QString());
        t.commit();
        // A failed ASSERT leaves only this helper, not the test that called it. That is why
        // callers ask HasFatalFailure() right afterwards.
        ASSERT_EQ(appsrv::schemaVersion(c.db()), version);
    }

    // The parameter records by their columns of before step 7, sorted.
    QStringList recordsWithoutIdentity() const
    {
        QStringList names;
        // The identity column doesn't exist before step 7, so naming it would make the query fail
        // on an older database. Leaving it out gives a list that can be read before and after the
        // upgrade alike.
        for (const appsrv::ColumnSpec& c : appsrv::parameterTable().columns)
            if (!c.identity)
                names << c.name;
        QStringList rows = otherProgram(QStringLiteral("SELECT %1 FROM NM_ECOPR").arg(names.join(u',')));
        // The query has no ORDER BY and an upgrade may change the order in which rows are stored,
        // so they are sorted before being compared.
        rows.sort();
        return rows;
    }

    // Signs in as somebody who exists in a database made by createAtVersion: the environment's
    // user on PostgreSQL, the demo user on SQLite.
    zorvik::ConnectionParams adminSignIn() const
    {
        if (isPostgres())
            return signIn(qEnvironmentVariable("ZORVIK_PG_USER"), qEnvironmentVariable("ZORVIK_PG_PASSWORD"));
        const appsrv::DemoSignIn demo = appsrv::demoSignIn();
        return signIn(demo.user, demo.password);
    }
};

// For each starting version the path is the same: create, refuse to serve, report, upgrade,
// compare, serve. The refusal comes first because it must leave the old data untouched for the
// comparison that follows.
TEST_P(Versions, anOldDatabaseIsRefusedUntilUpgradedAndKeepsEverything)
{
    const QString current = QString::number(appsrv::kSchemaVersion);
    // The saved filters' table comes with step 3, the companies' report
    // layouts with step 4, the records' identity column with step 7 (their
    // other columns are compared), the history with step 8: it begins empty,
    // with the step.
    const QStringList added{QStringLiteral("GN_FILTR"), QStringLiteral("GN_DISRE"), QStringLiteral("NM_ECOPR"),
                            QStringLiteral("GN_HISTO"), QStringLiteral("GN_HISCA")};
    // Each turn starts from an empty database, so that a version is upgraded from its own schema
    // and not from what the previous turn left.
    for (const int from : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(from);
        // PostgreSQL keeps the database and drops what the user owns in it. SQLite loses its file
        // together with the -wal and -shm files, since a leftover log must not meet a new database
        // of the same name. Removing a file that isn't there does no harm.
        if (isPostgres())
            otherProgram(QStringLiteral("DROP OWNED BY CURRENT_USER"));
        else
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(sqliteFile() + QLatin1String(suffix));
        createAtVersion(from);
        if (HasFatalFailure())
            return;
        const QString old = QString::number(from);
        // This note is none of the demo data, so it shows that rows written by users survive the
        // upgrade too.
        otherProgram(QStringLiteral("INSERT INTO GN_NOTAS (COD_EMPR, NOM_FORM, LLA_NOTA, TXT_NOTA) VALUES (1, "
                                    "'FrmNmECoPr', 'vieja', 'Escrita en la versión 1')"));
        // NM_ECOPR is among the tables left out of contents() because it gains a column, so its
        // records are added by their older columns instead.
        const QStringList before = contents(added) + recordsWithoutIdentity();

        // The message has to give the version found, the version needed and the command that leads
        // from one to the other.
        const QString refused = refusal([&] { appsrv::createServer(adminSignIn()); });
        EXPECT_TRUE(refused.contains(QStringLiteral("versión ") + old) &&
                    refused.contains(QStringLiteral("versión ") + current) &&
                    refused.contains(QStringLiteral("zadmin actualizar")))
            << refused.toStdString();
        const ZadminResult check = admin({QStringLiteral("verificar")});
        EXPECT_EQ(check.exitCode, 2);
        EXPECT_TRUE(check.out.contains(QStringLiteral("versión ") + old)) << check.out.toStdString();
        // "instalar" must not treat an old database as an empty one; it points to "actualizar"
        // instead.
        const ZadminResult install = admin({QStringLiteral("instalar")});
        EXPECT_TRUE(install.out.contains(QStringLiteral("zadmin actualizar"))) << install.all().toStdString();

        const ZadminResult up = admin({QStringLiteral("actualizar")});
        ASSERT_EQ(up.exitCode, 0) << up.all().toStdString();
        EXPECT_TRUE(up.out.contains(QStringLiteral("pasó de la versión %1 a la %2").arg(old, current)))
            << up.out.toStdString();
        // Taken in the same way as before the upgrade, so a row lost, added or altered in a
        // compared table shows as a difference.
        EXPECT_EQ(contents(added) + recordsWithoutIdentity(), before);
        EXPECT_EQ(otherProgram(QStringLiteral("SELECT MAX(VER_ESQU) FROM GN_VESQU")), QStringList{current});
        // COUNT(DISTINCT) skips nulls, so equal counts mean both that no record lacks an identity
        // and that no two share one.
        EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(DISTINCT IDE_ECPR) FROM NM_ECOPR")),
                  otherProgram(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR")));
        // GN_FILTR and GN_DISRE already exist when starting from 4 or 5, but nothing has been put
        // into them, so empty is right for every starting version.
        for (const QString& table : {QStringLiteral("GN_FILTR"), QStringLiteral("GN_DISRE"), QStringLiteral("GN_HISTO"),
                                     QStringLiteral("GN_HISCA")})
            EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{QStringLiteral("0")});
        std::unique_ptr<zorvik::RemoteServer> s = appsrv::createServer(adminSignIn());
        ASSERT_TRUE(s);
        EXPECT_FALSE(companiesOffered(*s).isEmpty());
        const ZadminResult checked = admin({QStringLiteral("verificar")});
        EXPECT_EQ(checked.exitCode, 0) << checked.all().toStdString();

        // Running the upgrade again is not an error: it ends with 0 and says that the version is
        // already the current one.
        const ZadminResult again = admin({QStringLiteral("actualizar")});
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_TRUE(again.out.contains(QStringLiteral("ya está en la versión ") + current)) << again.out.toStdString();
    }
}

// Step 7 numbers the records a version-5 database holds, and every row
// inserted afterwards gets the next identity, also from a program that does
// not know the column; nobody changes one once given, and the users' role
// may not write it.
TEST_P(Versions, theRecordsOfAVersionFiveDatabaseGetIdentitiesThatNewRowsKeepGetting)
{
    createAtVersion(5);
    if (HasFatalFailure())
        return;
    // Kept as text because it is compared with query results, which come as text; the number is
    // needed only to be sure there are records to count.
    const QString rows = otherProgram(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR")).value(0);
    ASSERT_GT(rows.toInt(), 0);
    const ZadminResult up = admin({QStringLiteral("actualizar")});
    ASSERT_EQ(up.exitCode, 0) << up.all().toStdString();
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(DISTINCT IDE_ECPR) FROM NM_ECOPR")), QStringList{rows});
    // Read before the deletion below, as it is the mark the next identity must pass. If it were
    // 12, numbering by the highest one left plus one could give 12 again, which the test must
    // notice.
    const int highest = otherProgram(QStringLiteral("SELECT MAX(IDE_ECPR) FROM NM_ECOPR")).value(0).toInt();

    // The highest record goes; the next one inserted does not take its
    // identity, which a screen that read the deleted record still holds.
    otherProgram(QStringLiteral("DELETE FROM NM_ECOPR WHERE IDE_ECPR = %1").arg(highest));
    // Names no IDE_ECPR, as a program written before that column existed would.
    otherProgram(QStringLiteral("INSERT INTO NM_ECOPR (COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
                                "COD_CUEN, TIP_CUEN) VALUES (1, '1', 'E', 1, 'BAN', 1, 'OTRO-PROGRAMA', 'AHR')"));
    const int given =
        otherProgram(QStringLiteral("SELECT IDE_ECPR FROM NM_ECOPR WHERE COD_CUEN = 'OTRO-PROGRAMA'")).value(0).toInt();
    // Greater, and not exactly one more: the rule is that identities are not reused, while gaps
    // between them are allowed.
    EXPECT_GT(given, highest);

    // A maintenance connection is used for the forbidden update, so the refusal has to come from
    // the database itself and not from the narrower rights of an ordinary user.
    appsrv::DbConnection c(isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"));
    if (isPostgres())
        appsrv::PgDriver::openMaintenance(c, adminSignIn());
    else
        appsrv::SqliteDriver::openMaintenance(c, sqliteFile(), appsrv::SqliteDriver::MissingFile::Refuse);
    QSqlQuery change(c.db());
    // The statement is expected to fail, so its result is checked directly. Had it worked, the
    // highest identity read next would be 1000 more.
    EXPECT_FALSE(change.exec(QStringLiteral("UPDATE NM_ECOPR SET IDE_ECPR = IDE_ECPR + 1000")));
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT MAX(IDE_ECPR) FROM NM_ECOPR")), QStringList{QString::number(given)});
    // The user role must have neither right on the column, so that numbering stays with the
    // database even for statements sent without the suite.
    if (isPostgres()) {
        for (const char* right : {"INSERT", "UPDATE"})
            EXPECT_EQ(otherProgram(QStringLiteral("SELECT has_column_privilege('zorvik_usuario', 'nm_ecopr', "
                                                  "'ide_ecpr', '%1')")
                                       .arg(QLatin1String(right))),
                      QStringList{QStringLiteral("false")})
                << right;
    }
    const ZadminResult check = admin({QStringLiteral("verificar")});
    EXPECT_EQ(check.exitCode, 0) << check.all().toStdString();
}

// The embedded demo file is the program's own: one that an earlier version
// made is brought up to date when the screen opens it, keeping its rows,
// where any other database waits for its administrator.
TEST_P(Versions, theDemoFileOfAnEarlierVersionIsUpgradedWhenOpened)
{
    if (isPostgres())
        GTEST_SKIP() << "the embedded demo database is an SQLite file";
    // The variable is set before the path is asked for, so that the demo file lies in a temporary
    // directory and not among the real data of whoever runs the tests. Both are undone at the end
    // of the test.
    QTemporaryDir data;
    const zorvik::test::ScopedEnv dataDir("ZORVIK_DATA_DIR", data.path().toUtf8());
    const QString demoFile = appsrv::demoDatabaseFile();
    createAtVersion(2, demoFile);
    if (HasFatalFailure())
        return;
    {
        // The block closes this connection before the server opens the same file and upgrades it.
        appsrv::DbConnection c(QStringLiteral("QSQLITE"));
        appsrv::SqliteDriver::openMaintenance(c, demoFile, appsrv::SqliteDriver::MissingFile::Refuse);
        QSqlQuery(c.db()).exec(QStringLiteral("INSERT INTO GN_NOTAS (COD_EMPR, NOM_FORM, LLA_NOTA, TXT_NOTA) "
                                              "VALUES (1, 'FrmNmECoPr', 'vieja', 'De la versión 2')"));
    }
    const appsrv::DemoSignIn demo = appsrv::demoSignIn();
    // No zadmin command is run here: creating the server is what has to bring the demo file up to
    // date.
    std::unique_ptr<zorvik::RemoteServer> s =
        appsrv::createServer({QStringLiteral("SQLite"), {}, {}, demo.user, demo.password});
    ASSERT_TRUE(s);
    EXPECT_FALSE(companiesOffered(*s).isEmpty());
    // The session is closed first, so that the file is then read as the upgrade left it on disk
    // and not through the server.
    s.reset();
    appsrv::DbConnection c(QStringLiteral("QSQLITE"));
    appsrv::SqliteDriver::openMaintenance(c, demoFile, appsrv::SqliteDriver::MissingFile::Refuse);
    EXPECT_EQ(appsrv::schemaVersion(c.db()), appsrv::kSchemaVersion);
    QSqlQuery note(c.db());
    // The version alone would also be right for a demo file made anew; the note written at version
    // 2 proves that the old file was kept.
    ASSERT_TRUE(note.exec(QStringLiteral("SELECT TXT_NOTA FROM GN_NOTAS WHERE LLA_NOTA = 'vieja'")) && note.next());
    EXPECT_EQ(note.value(0).toString(), QStringLiteral("De la versión 2"));
}

// The database is a current one with a higher number recorded, so nothing but that number can be
// the reason for the refusals.
TEST_P(Versions, aNewerDatabaseIsRefusedAndLeftAlone)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    // The user has to exist, so that removing them later is refused for the version and not
    // because there is nobody to remove.
    ASSERT_EQ(admin(addUserArguments(QStringLiteral("ZADM_A"), QStringLiteral("1")), kPassword).exitCode, 0);
    const QString newer = QString::number(appsrv::kSchemaVersion + 1);
    otherProgram(QStringLiteral("INSERT INTO GN_VESQU (VER_ESQU, FEC_ESQU) VALUES (%1, CURRENT_TIMESTAMP)").arg(newer));
    // Taken after the higher number is written, so the comparison at the end covers only what the
    // refused commands did.
    const QStringList before = contents();

    const QString refused = refusal([&] { connect(QStringLiteral("ZADM_A"), kPassword); });
    // The message names both versions and says which side is newer, which tells the reader to
    // renew the program and not the database.
    EXPECT_TRUE(refused.contains(QStringLiteral("versión ") + newer) &&
                refused.contains(QStringLiteral("versión %1").arg(appsrv::kSchemaVersion)) &&
                refused.contains(QStringLiteral("más nueva")))
        << refused.toStdString();
    // One command that would change the schema and one that would change data: both must stop
    // before writing.
    for (const QStringList& command :
         {QStringList{QStringLiteral("actualizar")},
          QStringList{QStringLiteral("usuario"), QStringLiteral("quitar"), QStringLiteral("ZADM_A")}}) {
        const ZadminResult r = admin(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("más nueva"))) << r.all().toStdString();
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT MAX(VER_ESQU) FROM GN_VESQU")), QStringList{newer});
}

// One way to damage a sound database and the finding verificar must print for it. Without
// postgresSql the same statement serves both backends, and postgresOnly marks damage to roles,
// rights, functions or row security, which SQLite doesn't have.
struct Breakage {
    const char* what;
    bool postgresOnly;
    const char* sql;
    const char* finding;
    const char* postgresSql = nullptr; // when PostgreSQL needs other words
};

// Whether a line of the report is an error that says `finding`.
bool reportsError(const QString& report, const QString& finding)
{
    // Searched line by line, so that the finding must stand in an error itself; the same words in
    // a notice, beside an unrelated error, don't count.
    const QStringList lines = report.split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& l) { return l.startsWith(QLatin1String("ERROR: ")) && l.contains(finding); });
}

using Check = AdminTest;

// Damages a fresh installation in one way at a time. If the damages piled up, exit code 2 could
// come from an earlier one and would prove nothing about the case at hand.
TEST_P(Check, verificarNamesWhatIsBroken)
{
    // Most cases are a single statement. The orphan assignment needs session_replication_role =
    // replica on PostgreSQL, which keeps the foreign key's triggers from firing; SQLite checks
    // foreign keys only on connections that switch them on.
    const Breakage cases[] = {
        {"a missing table", false, "DROP TABLE GN_NOTAS", "Falta la tabla GN_NOTAS."},
        // Past the foreign key, as a restore without checks could leave it.
        {"a user's company that does not exist", false,
         "INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('LUCIA', 77)",
         "El usuario LUCIA tiene asignada la empresa 77, que no existe.",
         "SET session_replication_role = replica; INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) VALUES ('LUCIA', 77)"},
        {"the reader may not read a table", true, "REVOKE SELECT ON NM_ECOPR FROM zorvik_lector",
         "El rol zorvik_lector no puede leer la tabla NM_ECOPR"},
        {"the reader may read the password hashes", true, "GRANT SELECT (HAS_USUA) ON GN_USUAR TO zorvik_lector",
         "puede leer la columna de contraseñas HAS_USUA"},
        {"users may not write the notes", true, "REVOKE INSERT ON GN_NOTAS FROM zorvik_usuario",
         "El rol zorvik_usuario no tiene INSERT sobre la tabla GN_NOTAS"},
        {"set_config open to everyone", true, "GRANT EXECUTE ON FUNCTION set_config(text, text, boolean) TO PUBLIC",
         "set_config"},
        {"logical decoding messages open to everyone", true,
         "GRANT EXECUTE ON FUNCTION pg_logical_emit_message(boolean, text, text) TO PUBLIC",
         "La función pg_logical_emit_message(boolean,text,text) tiene efectos y la pueden ejecutar PUBLIC, "
         "zorvik_lector, zorvik_usuario"},
        {"the reader may sleep", true, "GRANT EXECUTE ON FUNCTION pg_sleep(double precision) TO zorvik_lector",
         "La función pg_sleep(double precision) tiene efectos y la pueden ejecutar zorvik_lector, zorvik_usuario"},
        {"a function with effects outside the catalog", true,
         "CREATE FUNCTION public.zx_efecto() RETURNS void LANGUAGE sql AS ''",
         "La función zx_efecto() tiene efectos y la pueden ejecutar PUBLIC"},
        {"every function with side effects open, as before the upgrade that takes them", true,
         "DO $$ DECLARE f regprocedure; BEGIN FOR f IN SELECT oid FROM pg_proc WHERE provolatile = 'v' LOOP "
         "EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO PUBLIC', f); END LOOP; END $$",
         "funciones con efectos siguen abiertas"},
        {"a company table without row security", true, "ALTER TABLE GN_TERCE DISABLE ROW LEVEL SECURITY",
         "La tabla GN_TERCE no tiene la seguridad por filas"},
        {"saved filters open to other users", true, "ALTER TABLE GN_FILTR DISABLE ROW LEVEL SECURITY",
         "La tabla GN_FILTR no tiene la seguridad por filas"},
        {"report layouts open to other companies", true, "ALTER TABLE GN_DISRE DISABLE ROW LEVEL SECURITY",
         "La tabla GN_DISRE no tiene la seguridad por filas"},
        {"users may not save report layouts", true, "REVOKE UPDATE ON GN_DISRE FROM zorvik_usuario",
         "El rol zorvik_usuario no tiene UPDATE sobre la tabla GN_DISRE"},
        {"the user role without the reader", true, "REVOKE zorvik_lector FROM zorvik_usuario",
         "no tiene el rol zorvik_lector"},
        {"new records without an identity", false, "DROP TRIGGER NM_ECOPR_IDENTIDAD",
         "da la identidad a cada registro nuevo de NM_ECOPR",
         "ALTER TABLE NM_ECOPR ALTER COLUMN IDE_ECPR DROP IDENTITY"},
        {"users may write the records' identity", true, "GRANT UPDATE (IDE_ECPR) ON NM_ECOPR TO zorvik_usuario",
         "El rol zorvik_usuario tiene UPDATE sobre la columna IDE_ECPR de NM_ECOPR"},
        {"the reader may draw identities", true, "GRANT USAGE ON SEQUENCE nm_ecopr_ide_ecpr_seq TO zorvik_lector",
         "El rol zorvik_lector tiene USAGE sobre la secuencia"},
        {"changes of the records no longer recorded", false, "DROP TRIGGER NM_ECOPR_HISTORIA_CAMBIO",
         "del historial de cambios de NM_ECOPR: esas escrituras no quedan en el historial",
         "DROP TRIGGER nm_ecopr_historia ON NM_ECOPR"},
        {"the history's function missing", true, "DROP FUNCTION gn_historia() CASCADE",
         "Falta la función gn_historia() que escribe el historial de cambios"},
        {"the layouts' history switched off", true, "ALTER TABLE GN_DISRE DISABLE TRIGGER gn_disre_historia",
         "El disparador gn_disre_historia del historial de cambios de GN_DISRE está desactivado"},
        {"the history's function runs as its caller", true, "ALTER FUNCTION gn_historia() SECURITY INVOKER",
         "La función gn_historia() no es SECURITY DEFINER"},
        {"the history's function searches the caller's path", true, "ALTER FUNCTION gn_historia() RESET search_path",
         "La función gn_historia() no fija su search_path"},
        {"the history's function owned by another role", true,
         "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zx_dueno') THEN CREATE ROLE zx_dueno; "
         "END IF; END $$; ALTER FUNCTION gn_historia() OWNER TO zx_dueno",
         "La función gn_historia() pertenece a zx_dueno"},
        {"users may write the history", true, "GRANT INSERT ON GN_HISTO TO zorvik_usuario",
         "El rol zorvik_usuario tiene INSERT sobre la tabla GN_HISTO del historial"},
        {"the reader may empty the history", true, "GRANT TRUNCATE ON GN_HISCA TO zorvik_lector",
         "El rol zorvik_lector tiene TRUNCATE sobre la tabla GN_HISCA del historial"},
        {"the history open to other companies", true, "ALTER TABLE GN_HISCA DISABLE ROW LEVEL SECURITY",
         "La tabla GN_HISCA no tiene la seguridad por filas"},
    };
    for (const Breakage& c : cases) {
        if (c.postgresOnly && !isPostgres())
            continue;
        // The fixture is prepared again for each case, since GoogleTest does it only once for the
        // whole test. A fatal failure inside it ends only SetUp, hence the question after it.
        SetUp();
        if (HasFatalFailure())
            return;
        if (!isPostgres())
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(sqliteFile() + QLatin1String(suffix));
        ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0) << c.what;
        // The separate wording is used only on PostgreSQL and only where the case has one;
        // otherwise both backends run the common statement.
        otherProgram(QString::fromLatin1(isPostgres() && c.postgresSql ? c.postgresSql : c.sql));
        const ZadminResult r = admin({QStringLiteral("verificar")});
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.all().toStdString();
        // Exit code 2 says only that something is wrong. The text must also name this very damage,
        // or an administrator could not repair it.
        EXPECT_TRUE(reportsError(r.out, QString::fromUtf8(c.finding))) << c.what << ": " << r.all().toStdString();
        if (isPostgres()) {
            otherProgram(QStringLiteral("GRANT zorvik_lector TO zorvik_usuario")); // roles outlive the database
            // A role that still owns something can't be dropped, so what it owns is handed back
            // first. The question before it makes this harmless after the cases that never create
            // the role.
            otherProgram(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'zx_dueno') "
                                        "THEN REASSIGN OWNED BY zx_dueno TO CURRENT_USER; DROP ROLE zx_dueno; END IF; "
                                        "END $$"));
        }
    }
}

// What the triggers write while the server's transaction is open, nobody
// else may find: a row left behind would lend its user to other programs;
// without the table the server cannot write.
TEST_P(Check, verificarFindsTheSessionRowOfTheHistoryLeftBehindOrMissing)
{
    if (isPostgres())
        GTEST_SKIP() << "the session row is SQLite's";
    // The two opposite faults of one table: it must exist, and it must be empty whenever no
    // transaction of the server is open.
    const Breakage cases[] = {
        {"a row left behind", false, "INSERT INTO GN_HISES (UNI_HISE, USU_HISE) VALUES (1, 'CARLOS')",
         "La tabla GN_HISES tiene 1 fila(s)"},
        {"the table missing", false, "DROP TABLE GN_HISES", "Falta la tabla GN_HISES"},
    };
    for (const Breakage& c : cases) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(sqliteFile() + QLatin1String(suffix));
        ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0) << c.what;
        // A clean result before the damage shows that the table's mere presence is not reported,
        // so the 2 that follows belongs to the statement run in between.
        EXPECT_EQ(admin({QStringLiteral("verificar")}).exitCode, 0) << c.what;
        otherProgram(QString::fromLatin1(c.sql));
        const ZadminResult r = admin({QStringLiteral("verificar")});
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_TRUE(reportsError(r.out, QString::fromUtf8(c.finding))) << c.what << ": " << r.all().toStdString();
    }
}

using History = AdminTest;

// The demo data's inserts are the history; the first three are made older.
TEST_P(History, depurarRemovesTheChangesBeforeTheDateWithTheirFieldsAndSaysHowMany)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    // Changes 1 to 3 fall well before the limit used below, and change 4 exactly on its first
    // instant. The others keep the time of the installation, so only three are old enough to go.
    otherProgram(QStringLiteral("UPDATE GN_HISTO SET HOR_HIST = '2020-03-01 10:00:00.000' WHERE IDE_HIST <= 3"));
    otherProgram(QStringLiteral("UPDATE GN_HISTO SET HOR_HIST = '2021-01-01 00:00:00.000' WHERE IDE_HIST = 4"));
    const QString changes = QStringLiteral("SELECT COUNT(*) FROM GN_HISTO");
    const QString fields = QStringLiteral("SELECT COUNT(*) FROM GN_HISCA");
    // Counted after the dates are moved and before anything is removed; the table of runs
    // calculates from these numbers what must be left.
    const int allChanges = otherProgram(changes).value(0).toInt();
    const int allFields = otherProgram(fields).value(0).toInt();
    const int oldFields =
        otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISCA WHERE IDE_HIST <= 3")).value(0).toInt();
    // More than four, so that changes other than those moved above exist and can be seen to stay.
    ASSERT_GT(allChanges, 4);
    // More than three fields for three changes, so the two numbers in the message differ and can't
    // be confused with each other.
    ASSERT_GT(oldFields, 3);

    // One call of the command and what must be left after it. A null date stands for tomorrow,
    // which is known only when the test runs.
    struct Run {
        const char* before;
        int exitCode;
        const char* says;
        int changesLeft;
        int fieldsLeft;
    };
    // The day itself is kept: 2021-01-01 00:00 is not before it.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    // The order matters, since each run works on what the one before left. With 20 changes and 9
    // fields in the three old ones, the first valid run reports 3 and 9 and leaves 17 changes;
    // repeating it finds 0 and 0. The refused runs come first and must leave both counts whole.
    const Run runs[] = {
        {"2021-13-01", 1, "escríbala como AAAA-MM-DD", allChanges, allFields},
        {"1/3/2021", 1, "escríbala como AAAA-MM-DD", allChanges, allFields},
        {nullptr, 1, "es posterior a hoy", allChanges, allFields},
        {"2021-01-01", 0, "3 cambio(s) y %1 campo(s) anteriores al 2021-01-01", allChanges - 3, allFields - oldFields},
        {"2021-01-01", 0, "0 cambio(s) y 0 campo(s)", allChanges - 3, allFields - oldFields},
    };
    for (const Run& run : runs) {
        const QString before = run.before ? QString::fromLatin1(run.before) : tomorrow;
        SCOPED_TRACE(before.toStdString());
        const ZadminResult r =
            admin({QStringLiteral("historial"), QStringLiteral("depurar"), QStringLiteral("--antes-de"), before});
        EXPECT_EQ(r.exitCode, run.exitCode) << r.all().toStdString();
        // Only one of the texts has a place for the number of fields; arg() leaves the others as
        // they are.
        EXPECT_TRUE(r.all().contains(QString::fromUtf8(run.says).arg(oldFields))) << r.all().toStdString();
        EXPECT_EQ(otherProgram(changes).value(0).toInt(), run.changesLeft);
        EXPECT_EQ(otherProgram(fields).value(0).toInt(), run.fieldsLeft);
    }
    // A field whose change is gone could no longer be reached from the history, so the two have to
    // be removed together.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISCA WHERE IDE_HIST <= 3")),
              QStringList{QStringLiteral("0")});
    // Change 4 lies at midnight of the limit: "antes de" excludes the day named.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISTO WHERE IDE_HIST = 4")),
              QStringList{QStringLiteral("1")});
}

using Import = AdminTest;

// zadmin importar prints each refused row as the screen's preview tells it,
// writes the others in one go, signed by the user who imports, and updates
// a stored record only when asked to.
TEST_P(Import, printsTheRefusedRowsAndWritesTheOthersSignedByTheUser)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    ASSERT_EQ(admin(addUserArguments(QStringLiteral("zadm_a"), QStringLiteral("1")), kPassword).exitCode, 0);
    // The codes are looked up in the demo data instead of being written here. This one is chosen
    // by CAM_RELA = 'COD_CCOS', so that the cost centre code read next is a valid related value
    // for it.
    const QString cont =
        otherProgram(QStringLiteral("SELECT MIN(COD_CONT) FROM NM_NCCON WHERE COD_EMPR = 1 AND CAM_RELA = 'COD_CCOS'"))
            .value(0);
    const QString ccos = otherProgram(QStringLiteral("SELECT MIN(cod_ccos) FROM gn_ccost WHERE cod_empr = 1")).value(0);
    // These are the same conditions by which the screen's own lookup lists entities, so the code
    // found is one the import has to accept.
    const QString bank = otherProgram(QStringLiteral("SELECT MIN(COD_ENTI) FROM NM_ENTID WHERE COD_EMPR = 1 AND "
                                                     "COD_SUCU = 0 AND TIP_ENTI = 'BAN'"))
                             .value(0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("parametros.csv"));
    // Opening for writing empties the file, so each call replaces the previous rows. The heading
    // takes row 1, which makes the first record row 2 in the messages.
    const auto write = [&](const QStringList& rows) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("Tipo Encabezado,Cod. Seccional,Contabilización,Campo Relacionado,Cod. Entidad,Nro. Cuenta,Tipo de "
                 "Cuenta,Cargo Ordenador\n" +
                 rows.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                    .toUtf8());
    };
    // Eight cells in the order of the heading. The last one is optional, and leaving it out still
    // writes its comma, so the row keeps its length with an empty cell.
    const auto row = [&](const QString& entity, const QString& account, const QString& post = {}) {
        return QStringList{
            QStringLiteral("S"), QStringLiteral("01"), cont, ccos, entity, account, QStringLiteral("AHR"), post}
            .join(QLatin1Char(','));
    };
    QStringList options = connectionOptions(sqliteFile());
    // The options may already name a user. The option and its value are taken out together, so
    // that the import signs in only as the user added above.
    const qsizetype user = options.indexOf(QStringLiteral("--user"));
    if (user >= 0)
        options.remove(user, 2);
    // The password's variable is named on the command line and its value goes through the
    // environment. The user is written as each backend knows it: the role's lower case on
    // PostgreSQL, the stored code on SQLite.
    options << QStringLiteral("--user") << (isPostgres() ? QStringLiteral("zadm_a") : QStringLiteral("ZADM_A"))
            << QStringLiteral("--password-env") << QStringLiteral("ZADMIN_TEST_USER");
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZADMIN_TEST_USER"), kPassword);
    // PostgreSQL gives fixed-width text back padded.
    const auto stored = [&](const QString& sql) {
        QStringList rows = otherProgram(sql);
        for (QString& r : rows) {
            QStringList cells = r.split(QLatin1Char('|'));
            for (QString& c : cells)
                c = c.trimmed();
            r = cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const auto importar = [&](const QStringList& more = {}) {
        return zadminWith(
            options + QStringList{QStringLiteral("importar"), QStringLiteral("--empresa"), QStringLiteral("1"), file} +
                more,
            env);
    };

    // Only the middle record has an entity that doesn't exist. After the heading it is the third
    // row of the file, hence "fila 3" in the expected message.
    write({row(bank, QStringLiteral("ZI-1")), row(QStringLiteral("32000"), QStringLiteral("ZI-2")),
           row(bank, QStringLiteral("ZI-3"))});
    const ZadminResult first = importar();
    // The two good rows are written and the exit code is still 1, so a script can tell that some
    // row was refused.
    EXPECT_EQ(first.exitCode, 1) << first.all().toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("fila 3, columna Cod. Entidad: La Entidad seleccionada no existe o "
                                                  "no es una entidad financiera...")))
        << first.all().toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("se importaron 2 registros en la empresa 1")))
        << first.all().toStdString();
    // Both new records are marked A and signed ZADM_A in upper case, although on PostgreSQL the
    // sign-in used lower case.
    EXPECT_EQ(stored(QStringLiteral("SELECT COD_CUEN, ACT_ESTA, ACT_USUA FROM NM_ECOPR WHERE COD_CUEN LIKE "
                                    "'ZI-%' ORDER BY COD_CUEN")),
              (QStringList{QStringLiteral("ZI-1|A|ZADM_A"), QStringLiteral("ZI-3|A|ZADM_A")}));

    // The same record as in the first import, now with a value in the last column, which was empty
    // before. That column alone shows whether the stored record has been touched.
    write({row(bank, QStringLiteral("ZI-1"), QStringLiteral("TESORERO"))});
    const ZadminResult skipped = importar();
    // Leaving out a record that is already stored is not a failure, unlike a refused row: the code
    // is 0 and the output names the option that would update it.
    EXPECT_EQ(skipped.exitCode, 0) << skipped.all().toStdString();
    EXPECT_TRUE(skipped.out.contains(QStringLiteral("omitidos: use --actualizar"))) << skipped.all().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT CAR_GORD FROM NM_ECOPR WHERE COD_CUEN = 'ZI-1'")).value(0), QString());
    const ZadminResult updated = importar({QStringLiteral("--actualizar")});
    EXPECT_EQ(updated.exitCode, 0) << updated.all().toStdString();
    // The same file with --actualizar fills the column and changes the mark from A to M, so an
    // update can be told from an insert.
    EXPECT_EQ(stored(QStringLiteral("SELECT CAR_GORD, ACT_ESTA FROM NM_ECOPR WHERE COD_CUEN = 'ZI-1'")),
              QStringList{QStringLiteral("TESORERO|M")});
}

TEST_P(Import, refusesAFileItCannotReadWritingNothing)
{
    ASSERT_EQ(admin({QStringLiteral("instalar"), QStringLiteral("--demo")}).exitCode, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roto.xlsx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name: the extension chooses the reader, and the content then fails
    // as a workbook.
    f.write("esto no es un libro");
    // Closed before the command runs, so that the text is on disk and not still in the buffer.
    f.close();
    const ZadminResult r = admin({QStringLiteral("importar"), QStringLiteral("--empresa"), QStringLiteral("1"), file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no es un libro .xlsx válido"))) << r.all().toStdString();
}

// GoogleTest goes by the suite name written in TEST_P, not by the class behind the alias, so each
// alias needs its own line here. A new suite without one would not run its tests on either
// backend.
INSTANTIATE_TEST_SUITE_P(Backends, Install, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Users, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Versions, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Import, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Check, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);
INSTANTIATE_TEST_SUITE_P(Backends, History, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace admintest
