#include "TestDatabase.h"

#include "SqlTestServer.h"
#include "UserError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace nmecopr::test {

std::unique_ptr<TestDatabase> TestDatabase::sqlite()
{
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    t->connection_ = QStringLiteral("nmecopr-test-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), t->connection_);
    db.setDatabaseName(t->dir_.filePath(QStringLiteral("test.sqlite")));
    if (!db.open())
        throw zorvik::UserError(db.lastError().text());
    t->createSchema();
    t->insertFixture();
    t->server_ = std::make_shared<SqlTestServer>(t->connection_);
    return t;
}

TestDatabase::~TestDatabase()
{
    server_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void TestDatabase::exec(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.prepare(sql))
        throw zorvik::UserError(q.lastError().text() + QStringLiteral("\n") + sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw zorvik::UserError(q.lastError().text() + QStringLiteral("\n") + sql);
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw zorvik::UserError(q.lastError().text() + QStringLiteral("\n") + sql);
    return q.next() ? q.value(0) : QVariant();
}

void TestDatabase::createSchema()
{
    QFile f(QStringLiteral(ZORVIK_SCHEMA_SQL));
    if (!f.open(QIODevice::ReadOnly))
        throw zorvik::UserError(QStringLiteral("No se encuentra el esquema ") + f.fileName());
    const QString text = QString::fromUtf8(f.readAll()).replace(QStringLiteral("${BLOB}"), QStringLiteral("BLOB"));
    for (const QString& stmt : text.split(QStringLiteral("\n;")))
        if (stmt.contains(QStringLiteral("CREATE")))
            exec(stmt);
}

void TestDatabase::insertFixture()
{
    const auto rows = [this](const QString& sql, const QList<QVariantList>& values) {
        for (const QVariantList& v : values)
            exec(sql, v);
    };
    rows(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR) VALUES (?, ?, ?, ?)"),
         {{71, QStringLiteral("E71"), QStringLiteral("EMPRESA SETENTA Y UNO S.A."), 900071.0},
          {72, QStringLiteral("E72"), QStringLiteral("EMPRESA SETENTA Y DOS LTDA"), 900072.0}});
    rows(QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (?, ?, ?)"),
         {{71, QStringLiteral("01"), QStringLiteral("SECCIONAL NORTE")},
          {72, QStringLiteral("01"), QStringLiteral("SECCIONAL DE LA OTRA EMPRESA")}});
    rows(QStringLiteral("INSERT INTO NM_ENTID (COD_EMPR, COD_SUCU, TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI) VALUES (?, ?, ?, ?, ?, ?)"),
         {{71, 0, QStringLiteral("BAN"), 7, 860002964.0, QStringLiteral("BANCO DE PRUEBA")},
          {71, 0, QStringLiteral("CAJ"), 8, 800100100.0, QStringLiteral("CAJA DE COMPENSACION")},
          {71, 1, QStringLiteral("BAN"), 9, 860009999.0, QStringLiteral("BANCO EN SUCURSAL UNO")},
          {72, 0, QStringLiteral("BAN"), 11, 890903938.0, QStringLiteral("BANCO DE LA OTRA EMPRESA")}});
    rows(QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES (?, ?, ?, ?)"),
         {{71, 830500.0, QStringLiteral("  JUAN CARLOS  "), QStringLiteral("PEREZ GOMEZ   ")},
          {71, 830600.0, QString(40, QLatin1Char('N')), QString(40, QLatin1Char('A'))}});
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
}

} // namespace nmecopr::test
