/*
 * Generates a repeatable load for one company inside a single transaction. generateLoad checks the
 * request, opens SQLite or PostgreSQL and calls fill, which first adds missing reference rows,
 * then reads back the codes the company really has, deletes its old records and third parties, and
 * inserts new ones. Values come from the row number by remainders over short lists, so the same
 * counts over the same reference rows give the same data apart from the timestamps. Every failure
 * leaves as an exception, which rolls the whole load back.
 */
#include "appserver/LoadGenerator.h"

#include "appserver/AppServer.h"
#include "appserver/ColumnTypes.h"
#include "appserver/DbConnection.h"
#include "appserver/Driver.h"
#include "appserver/Resources.h"
#include "appserver/SchemaInstall.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace appsrv {

using zorvik::UserError;

namespace {

// One prepared statement that can be run many times with different values, so bulk inserts are
// parsed once. A failure to prepare throws from the constructor, so run never meets an unprepared
// query.
class Statement {
public:
    Statement(QSqlDatabase& db, const QString& text)
        : q_(db),
          text_(text)
    {
        // Set before the statement runs, so that Qt need not cache rows already passed; the
        // results here are read once, front to back.
        q_.setForwardOnly(true);
        if (!q_.prepare(text))
            fail();
    }
    // Values bind by position and must follow the order of the question marks. The returned query
    // belongs to this object, so a temporary Statement serves only within the same full
    // expression.
    QSqlQuery& run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q_.bindValue(i, values[i]);
        if (!q_.exec())
            fail();
        return q_;
    }

private:
    [[noreturn]] void fail() const
    {
        throw statementFailure(QStringLiteral("No se pudo generar la carga"), q_.lastError(), text_);
    }
    QSqlQuery q_;
    QString text_;
};

// Ties a CAM_RELA value to the table holding its related codes, that table's code and name
// columns, and the COD_CONT under which its accounting code is added.
struct Kind {
    const char* camRela;
    const char* table;
    const char* codeColumn;
    const char* nameColumn;
    int accountingCode;
};

// Table and column names cannot be bound as values, so they are spliced into the SQL text from
// this fixed list.
constexpr std::array<Kind, 4> kKinds{{
    {"COD_TNOM", "nm_tnomi", "cod_tnom", "nom_tnom", 10},
    {"COD_GAST", "nm_gacon", "cod_gast", "nom_gast", 20},
    {"COD_CCOS", "gn_ccost", "cod_ccos", "nom_ccos", 30},
    {"COD_GPRO", "nm_gprot", "cod_gpro", "nom_gpro", 40},
}};

const std::array<const char*, 12> kFirstNames{{"María", "José", "Luz Marina", "Carlos", "Ana Lucía", "Jorge", "Diana",
                                               "Andrés", "Claudia", "Luis Fernando", "Sandra", "Julián"}};
const std::array<const char*, 12> kSurnames{{"Restrepo", "Gómez", "Muñoz", "Rodríguez", "Castaño", "Ortiz", "Valencia",
                                             "Cárdenas", "Perdomo", "Giraldo", "Salazar", "Paz"}};
const std::array<const char*, 5> kPayments{{"AC", "CH", "GR", "TT", "EF"}};
const std::array<const char*, 4> kPosts{{"Gerente", "Subgerente", "Director", "Coordinador"}};

// Copies the first columns of each remaining row into a list of its own, so the result outlives
// the query, which is often part of a temporary Statement. Finishing the query releases its cursor
// before later writes.
QList<QVariantList> rows(QSqlQuery& q, int columns)
{
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < columns; ++i)
            r << q.value(i);
        out << r;
    }
    q.finish();
    return out;
}

// Adds only what is lacking: on a conflict the existing row stays as it is, so a company with real
// data keeps its names and a second run changes nothing here. The company row goes in first, since
// the others carry its code.
void ensureReferenceData(QSqlDatabase& db, int company)
{
    Statement(db, QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, PAI_EMPR) "
                                 "VALUES (?, ?, ?, ?, 169) ON CONFLICT DO NOTHING"))
        .run({company, QStringLiteral("EP%1").arg(company),
              QStringLiteral("Empresa de Pruebas de Carga %1").arg(company), 900000000.0 + company});
    // The administrators may use the company (the reader sees only a user's companies).
    Statement(db, QStringLiteral("INSERT INTO GN_UEMPR (COD_USUA, COD_EMPR) SELECT COD_USUA, ? FROM GN_USUAR "
                                 "WHERE TIP_USUA = 'A' ON CONFLICT DO NOTHING"))
        .run({company});
    Statement branch(
        db,
        QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"));
    // The code is padded to two digits, giving 01 to 05.
    for (int b = 1; b <= 5; ++b)
        branch.run({company, QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')),
                    QStringLiteral("Seccional de Carga %1").arg(b)});
    Statement bank(db,
                   QStringLiteral("INSERT INTO NM_ENTID (COD_EMPR, COD_SUCU, TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI) "
                                  "VALUES (?, 0, 'BAN', ?, ?, ?) ON CONFLICT DO NOTHING"));
    for (int b = 1; b <= 5; ++b)
        bank.run({company, b, 860000000.0 + b, QStringLiteral("Banco de Carga %1").arg(b)});
    Statement account(
        db, QStringLiteral("INSERT INTO NM_NCCON (COD_EMPR, COD_CONT, NOM_CONT, CAM_RELA) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT DO NOTHING"));
    for (const Kind& k : kKinds) {
        account.run({company, k.accountingCode, QStringLiteral("Contabilización %1").arg(QLatin1String(k.camRela)),
                     QString::fromLatin1(k.camRela)});
        // Prepared anew for each kind because the table and column names differ; only the ten rows
        // within a kind share it.
        Statement code(db, QStringLiteral("INSERT INTO %1 (cod_empr, %2, %3) VALUES (?, ?, ?) ON CONFLICT DO NOTHING")
                               .arg(QLatin1String(k.table), QLatin1String(k.codeColumn), QLatin1String(k.nameColumn)));
        for (int i = 1; i <= 10; ++i)
            code.run({company, i, QStringLiteral("Código de carga %1").arg(i)});
    }
}

void fill(QSqlDatabase& db, const LoadSpec& carga)
{
    const int company = carga.company;
    ensureReferenceData(db, company);

    // Read back rather than assumed, because the company may have had branches, banks and codes
    // before this run. Trailing blanks of fixed-width codes are cut.
    QStringList branches;
    for (const QVariantList& r :
         rows(Statement(db, QStringLiteral("SELECT COD_SECC FROM GN_INFSC WHERE COD_EMPR = ? ORDER BY COD_SECC"))
                  .run({company}),
              1))
        branches << rightTrimmed(r[0].toString());
    const QList<QVariantList> banks =
        rows(Statement(db, QStringLiteral("SELECT COD_ENTI, NIT_ENTI FROM NM_ENTID WHERE COD_EMPR = ? AND COD_SUCU = 0 "
                                          "AND TIP_ENTI = 'BAN' ORDER BY COD_ENTI"))
                 .run({company}),
             2);
    struct Accounting {
        int code;
        QList<int> related;
    };
    QList<Accounting> accounting;
    for (const Kind& k : kKinds) {
        QList<int> related;
        for (const QVariantList& r :
             rows(Statement(db, QStringLiteral("SELECT %1 FROM %2 WHERE cod_empr = ? ORDER BY %1")
                                    .arg(QLatin1String(k.codeColumn), QLatin1String(k.table)))
                      .run({company}),
                  1))
            related << r[0].toInt();
        // A kind may have several accounting codes; each gets its own entry with the same list of
        // related codes, so a record's COD_CCOS matches the kind of its COD_CONT.
        for (const QVariantList& r :
             rows(Statement(db, QStringLiteral("SELECT COD_CONT FROM NM_NCCON WHERE COD_EMPR = ? AND CAM_RELA = ?"))
                      .run({company, QString::fromLatin1(k.camRela)}),
                  1))
            accounting.append({r[0].toInt(), related});
    }

    // Both sizes are divisors in the record loop, so an empty list has to stop the load here,
    // before anything is deleted.
    if (banks.isEmpty() || accounting.isEmpty())
        throw UserError(QStringLiteral("La empresa %1 no tiene bancos o contabilizaciones con qué generar registros.")
                            .arg(company));

    // Records go before the third parties whose codes they carry in COD_PILA.
    Statement(db, QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_EMPR = ?")).run({company});
    Statement(db, QStringLiteral("DELETE FROM GN_TERCE WHERE COD_EMPR = ?")).run({company});

    Statement third(
        db, QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) VALUES (?, ?, ?, ?)"));
    // The second surname moves on once every twelve rows: row 0 is Restrepo Rodríguez and row 12
    // is Restrepo Castaño. Full names repeat after 144 rows, while the code, 10000000 plus the row
    // number, stays unique.
    for (int i = 0; i < carga.thirdParties; ++i) {
        const QString first = QString::fromUtf8(kFirstNames[i % kFirstNames.size()]);
        const QString last =
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kSurnames[i % kSurnames.size()]),
                                        QString::fromUtf8(kSurnames[(i / kSurnames.size() + 3) % kSurnames.size()]));
        third.run({company, 10000000.0 + i, first, last});
    }

    Statement record(db, QStringLiteral("INSERT INTO NM_ECOPR (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, COD_SECC, "
                                        "TIP_ECPR, COD_CCOS, TIP_ENTI, COD_ENTI, "
                                        "NIT_ENTI, COD_CUEN, TIP_CUEN, POS_CINS, CAR_GORD, MED_PAGO, NOM_EXDR, "
                                        "TIP_EXDR, CAR_GXDR, COD_PILA, COD_CONT) "
                                        "VALUES (?, ?, 'A', ?, ?, ?, ?, 'BAN', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Wall-clock time of now, stepped back one second per record; kept in
    // UTC so that stepping does not consult the time zone for every record.
    const QDateTime start(QDate::currentDate(), QTime::currentTime(), Qt::UTC);
    const QVariant noThirdParty;
    for (int i = 0; i < carga.records; ++i) {
        // Every fourth record belongs to the company itself, with type E and the company's code as
        // its branch; the others are type S and rotate through the branches. Without branches all
        // are company level, which also keeps the remainder below from dividing by zero.
        const bool companyLevel = i % 4 == 0 || branches.isEmpty();
        const Accounting& acc = accounting[i % accounting.size()];
        const QVariantList& bankRow = banks[i % banks.size()];
        const QString post = QString::fromLatin1(kPosts[i % kPosts.size()]);
        // The values follow the column list, with the state and the entity type fixed in the SQL.
        // The account number ends in the padded row number, so it differs per record: row 905
        // gives 105-000000905. COD_PILA repeats the third-party formula above: with 100 third
        // parties, row 250 refers to 10000050, and with none it is null.
        record.run({
            QStringLiteral("ZGEN"),
            storedDateTimeText(start.addSecs(-i)),
            company,
            companyLevel ? QString::number(company) : branches[i % branches.size()],
            companyLevel ? QStringLiteral("E") : QStringLiteral("S"),
            acc.related.isEmpty() ? 1 : acc.related[i % acc.related.size()],
            bankRow[0],
            bankRow[1],
            QStringLiteral("%1-%2").arg(100 + i % 900).arg(i, 9, 10, QLatin1Char('0')),
            i % 2 ? QStringLiteral("CRR") : QStringLiteral("AHR"),
            QStringLiteral("26-01-%1-000 Unidad Ejecutora %2").arg(i % 90 + 10).arg(i % 90 + 10),
            post,
            QString::fromLatin1(kPayments[i % kPayments.size()]),
            QStringLiteral("Ministerio de Hacienda y Crédito Público"),
            i % 15 + 1,
            post,
            carga.thirdParties > 0 ? QVariant(10000000.0 + i % carga.thirdParties) : noThirdParty,
            acc.code,
        });
    }
}

} // namespace

void generateLoad(const zorvik::ConnectionParams& params, const LoadSpec& carga)
{
    ensureResources();
    // The request is checked before a connection is opened, so a bad one touches no database.
    if (carga.company < 1 || carga.company > 32767)
        throw UserError(QStringLiteral("El código de empresa %1 no es válido (1 a 32767).").arg(carga.company));
    if (carga.records < 0 || carga.thirdParties < 0)
        throw UserError(QStringLiteral("El número de registros y de terceros no puede ser negativo."));
    const QString protocol = params.protocol.trimmed();
    // An empty protocol means SQLite, and any other name than SQLite leads to PostgreSQL.
    const bool sqlite = protocol.isEmpty() || protocol.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    DbConnection c(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
    QSqlDatabase& db = c.db();
    if (sqlite) {
        SqliteDriver::openMaintenance(c,
                                      params.server.trimmed().isEmpty() ? demoDatabaseFile() : params.server.trimmed());
        // A page cache that holds the whole load saves re-reading spilled pages.
        execOrThrow(db, QStringLiteral("PRAGMA cache_size = -262144"));
    } else {
        PgDriver::openMaintenance(c, params);
        installDatabase(db, Backend::PostgreSQL, true, db.userName()); // nothing when installed already
    }
    // IMMEDIATE takes SQLite's write lock now instead of at the first write, so a competing writer
    // is met before any work is done.
    execOrThrow(db, sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        fill(db, carga);
        execOrThrow(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The result of the rollback is ignored so that the first error is the one reported. A
        // failed COMMIT ends here too.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace appsrv
