/*
 * Builds a filled database for one test, either a SQLite file copied from a template or a
 * PostgreSQL database emptied first. Each factory opens a direct connection, inserts the fixture
 * rows and only then starts the application server on the same database. Tests reach the data
 * through that server, while exec() and scalar() use the direct connection. All failures on the
 * direct connection's opening and statements are thrown as UserError with the database's message.
 * The destructor releases the server before it closes and removes the connection.
 */
#include "tests/data/TestDatabase.h"

#include "appserver/AppServer.h"
#include "components/UserError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace nmecopr::test {

namespace {

// Qt keeps connections in a registry by name, and adding a name twice replaces the earlier one.
// Sixteen hex digits of a random UUID keep databases that live at the same time apart.
QString uniqueName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

[[noreturn]] void fail(const QSqlError& e, const QString& sql)
{
    throw zorvik::UserError(e.text() + QStringLiteral("\n") + sql);
}

} // namespace

std::unique_ptr<TestDatabase> TestDatabase::sqlite()
{
    // The demo database is made once per process (hashing the demo users'
    // passwords takes a while) and copied for every test.
    static QTemporaryDir templateDir;
    // Runs on the first call only. templateDir is declared before it because the lambda needs the
    // folder, which then lasts until the process ends. If the installation throws, the variable
    // stays uninitialised and the next call tries again.
    static const QString templateFile = [] {
        const QString file = templateDir.filePath(QStringLiteral("template.sqlite"));
        appsrv::installDemoDatabase({QStringLiteral("SQLite"), QString(), file, QString(), QString()});
        return file;
    }();
    // Owned from the start, so that an exception in a later step still runs the destructor and
    // removes the connection.
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    const appsrv::DemoSignIn demo = appsrv::demoSignIn();
    // For SQLite the server field holds the file's path and the alias stays empty.
    const zorvik::ConnectionParams params{QStringLiteral("SQLite"), QString(),
                                          t->dir_.filePath(QStringLiteral("test.sqlite")), demo.user, demo.password};
    // QFile::copy does not overwrite; the target is new because every object has its own temporary
    // folder.
    if (!QFile::copy(templateFile, params.server))
        throw zorvik::UserError(QStringLiteral("No se pudo copiar la base de datos de prueba."));
    t->openDirect(QStringLiteral("QSQLITE"), params);
    t->insertFixture();
    t->startServer(params);
    return t;
}

std::unique_ptr<TestDatabase> TestDatabase::postgres()
{
    const QString host = qEnvironmentVariable("ZORVIK_PG_HOST");
    // An unset and an empty variable are treated alike, and the null tells the caller to skip its
    // test.
    if (host.isEmpty())
        return nullptr;
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    // Here the alias is the database's name and the server is "host:port", which openDirect()
    // splits again.
    const zorvik::ConnectionParams params{QStringLiteral("PostgreSQL"), qEnvironmentVariable("ZORVIK_PG_DB"),
                                          host + u':' + qEnvironmentVariable("ZORVIK_PG_PORT", QStringLiteral("5432")),
                                          qEnvironmentVariable("ZORVIK_PG_USER"),
                                          qEnvironmentVariable("ZORVIK_PG_PASSWORD")};
    // The test role may not create databases: the one it owns is emptied
    // and filled anew. CTest runs the tests that do so one at a time
    // (resource lock zorvik-postgres).
    t->openDirect(QStringLiteral("QPSQL"), params);
    // Drops everything the role owns in this database, so the variables must never name one whose
    // contents matter. It has to precede the installation, and it passes no values so that exec()
    // runs it unprepared.
    t->exec(QStringLiteral("DROP OWNED BY CURRENT_USER"));
    appsrv::installDemoDatabase(params);
    t->insertFixture();
    t->startServer(params);
    return t;
}

TestDatabase::~TestDatabase()
{
    // Gives up this object's share only; a test that kept the pointer from server() keeps the
    // server alive.
    server_.reset();
    // The false looks the connection up without opening it. The handle is a temporary that is gone
    // before removeDatabase(), which needs the connection to be out of use. The temporary folder,
    // a member, is deleted after this body, when the direct connection no longer holds the file.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

void TestDatabase::openDirect(const QString& driver, const zorvik::ConnectionParams& params)
{
    connection_ = uniqueName(QStringLiteral("nmecopr-test-"));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
    if (driver == QStringLiteral("QSQLITE")) {
        db.setDatabaseName(params.server);
    } else {
        // "dbhost:5433" gives the host dbhost and port 5433; without a colon the port falls back
        // to 5432.
        const QStringList hostPort = params.server.split(u':');
        db.setHostName(hostPort.value(0));
        db.setPort(hostPort.value(1, QStringLiteral("5432")).toInt());
        db.setDatabaseName(params.alias);
        db.setUserName(params.user);
        db.setPassword(params.password);
    }
    if (!db.open())
        fail(db.lastError(), QStringLiteral("(conexión)"));
}

void TestDatabase::startServer(const zorvik::ConnectionParams& params)
{
    server_ = appsrv::createServer(params);
}

void TestDatabase::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (values.isEmpty()) { // statements that cannot be prepared (DROP OWNED)
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return;
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    // Values are bound by position, so their order must be that of the question marks.
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        fail(q.lastError(), sql);
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        fail(q.lastError(), sql);
    // Further rows and columns are ignored. A null result can mean either no row or a stored NULL.
    return q.next() ? q.value(0) : QVariant();
}

void TestDatabase::begin() const
{
    QSqlDatabase::database(connection_).transaction();
}
void TestDatabase::commit() const
{
    QSqlDatabase::database(connection_).commit();
}

void TestDatabase::insertFixture()
{
    const auto rows = [this](const QString& sql, const QList<QVariantList>& values) {
        for (const QVariantList& v : values)
            exec(sql, v);
    };
    // One transaction covers all the inserts. If one throws, commit() is not reached and the rows
    // are dropped when the connection closes.
    begin();
    rows(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR) VALUES (?, ?, ?, ?)"),
         {{71, QStringLiteral("E71"), QStringLiteral("EMPRESA SETENTA Y UNO S.A."), 900071.0},
          {72, QStringLiteral("E72"), QStringLiteral("EMPRESA SETENTA Y DOS LTDA"), 900072.0}});
    // The administrators, the test's sign-in among them, may work on both.
    rows(QStringLiteral(
             "INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) SELECT COD_USUA, ? FROM GN_USUAR WHERE TIP_USUA = 'A'"),
         {{71}, {72}});
    // Both companies have a section 01, so a lookup that forgets the company can find the wrong
    // name. Codes repeat across companies in the same way for NM_NCCON and gn_ccost below.
    rows(QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (?, ?, ?)"),
         {{71, QStringLiteral("01"), QStringLiteral("SECCIONAL NORTE")},
          {72, QStringLiteral("01"), QStringLiteral("SECCIONAL DE LA OTRA EMPRESA")}});
    // The rows differ in COD_SUCU and TIP_ENTI as well as in company, so that a filter on each of
    // them has something to leave out.
    rows(QStringLiteral("INSERT INTO NM_ENTID (COD_EMPR, COD_SUCU, TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI) VALUES (?, "
                        "?, ?, ?, ?, ?)"),
         {{71, 0, QStringLiteral("BAN"), 7, 860002964.0, QStringLiteral("BANCO DE PRUEBA")},
          {71, 0, QStringLiteral("CAJ"), 8, 800100100.0, QStringLiteral("CAJA DE COMPENSACION")},
          {71, 1, QStringLiteral("BAN"), 9, 860009999.0, QStringLiteral("BANCO EN SUCURSAL UNO")},
          {72, 0, QStringLiteral("BAN"), 11, 890903938.0, QStringLiteral("BANCO DE LA OTRA EMPRESA")}});
    // One name has blanks around both parts; the other has two parts of 40 characters, 80 together
    // before any separator.
    rows(QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES (?, ?, ?, ?)"),
         {{71, 830500.0, QStringLiteral("  JUAN CARLOS  "), QStringLiteral("PEREZ GOMEZ   ")},
          {71, 830600.0, QString(40, QLatin1Char('N')), QString(40, QLatin1Char('A'))}});
    // Four of the CAM_RELA values name a code column of the tables filled below. COD_OTRO names
    // none of them, and cod_ccos differs from COD_CCOS only in case.
    rows(QStringLiteral("INSERT INTO NM_NCCON (COD_EMPR, COD_CONT, NOM_CONT, CAM_RELA) VALUES (?, ?, ?, ?)"),
         {{71, 10, QStringLiteral("CONTABILIZACION CENTROS"), QStringLiteral("COD_CCOS")},
          {71, 11, QStringLiteral("OTRA DE CENTROS"), QStringLiteral("COD_CCOS")},
          {71, 20, QStringLiteral("CONTABILIZACION NOMINA"), QStringLiteral("COD_TNOM")},
          {71, 30, QStringLiteral("CONTABILIZACION GASTOS"), QStringLiteral("COD_GAST")},
          {71, 40, QStringLiteral("CONTABILIZACION PROTOTIPOS"), QStringLiteral("COD_GPRO")},
          {71, 50, QStringLiteral("CONTABILIZACION SIN CAMPO"), QStringLiteral("COD_OTRO")},
          {71, 51, QStringLiteral("CONTABILIZACION MINUSCULA"), QStringLiteral("cod_ccos")},
          {72, 10, QStringLiteral("CENTROS DE LA 72"), QStringLiteral("COD_CCOS")}});
    rows(QStringLiteral("INSERT INTO gn_ccost (cod_empr, cod_ccos, nom_ccos) VALUES (?, ?, ?)"),
         {{71, 1, QStringLiteral("CENTRO ADMINISTRATIVO")},
          {71, 2, QStringLiteral("CENTRO OPERATIVO")},
          {72, 1, QStringLiteral("CENTRO DE LA 72")}});
    rows(QStringLiteral("INSERT INTO nm_tnomi (cod_empr, cod_tnom, nom_tnom) VALUES (?, ?, ?)"),
         {{71, 1, QStringLiteral("NOMINA MENSUAL")}, {71, 2, QStringLiteral("NOMINA QUINCENAL")}});
    rows(QStringLiteral("INSERT INTO nm_gacon (cod_empr, cod_gast, nom_gast) VALUES (?, ?, ?)"),
         {{71, 5, QStringLiteral("GASTO DE PERSONAL")}});
    rows(QStringLiteral("INSERT INTO nm_gprot (cod_empr, cod_gpro, nom_gpro) VALUES (?, ?, ?)"),
         {{71, 6, QStringLiteral("PROTOTIPO GENERAL")}});
    commit();
}

} // namespace nmecopr::test
