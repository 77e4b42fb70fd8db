/*
 * Loads a fixed set of demonstration rows: three companies with their branches, entities, third
 * parties and codes, the parameter records that refer to them, program paths and users.
 * insertDemoData runs one function per subject, and each of them feeds rows through an Inserter,
 * which prepares a statement once and throws at the first failure. The rows refer to each other by
 * plain numbers and texts repeated in several functions, so a code changed in one place has to be
 * changed where it is used. No transaction is opened here: after a throw, the rows already
 * inserted are left to whatever transaction the caller holds.
 */
#include "appserver/DemoData.h"

#include "appserver/ColumnTypes.h"
#include "appserver/Driver.h"
#include "appserver/PasswordHash.h"
#include "components/UserError.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace appsrv {

using zorvik::UserError;

namespace {

// One prepared insert, run once per row.
class Inserter {
public:
    // Preparing in the constructor makes a wrong table or column name fail before the first row,
    // on databases that check names at that point.
    Inserter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : query_(db)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // Names cannot be bound, so they are written into the text, while values go through the
        // marks: COD_USUA and COD_EMPR give "(COD_USUA, COD_EMPR) VALUES (?, ?)".
        text_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!query_.prepare(text_))
            throw statementFailure(QStringLiteral("No se pudo preparar la carga de datos"), query_.lastError(), text_);
    }

    // Values are matched to columns by position alone, so a row has to give exactly one value per
    // column, in the order of the constructor's list. A column without a value takes an explicit
    // null.
    void row(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values[i]);
        if (!query_.exec())
            throw statementFailure(QStringLiteral("No se pudo cargar un dato de demostración"), query_.lastError(),
                                   text_);
    }

private:
    // Holds on to the connection it was made from. Each Inserter is a local variable of its
    // loading function, so its query is gone before the caller can close that connection.
    QSqlQuery query_;
    // Kept so that a failure in row can report the statement along with the database's error.
    QString text_;
};

// Splits at the commas without trimming, so the lists are written without blanks. A list spread
// over two literals needs the comma at the end of the first, or two column names would run
// together.
QStringList cols(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The picture comes from the resources built into the program, for company 2
// ":/appsrv/logos/empresa2.png". One that cannot be opened gives empty bytes and the company is
// loaded all the same.
QByteArray logo(int company)
{
    QFile f(QStringLiteral(":/appsrv/logos/empresa%1.png").arg(company));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns an ISO literal into the canonical text, so that demonstration rows hold date-times in the
// same form as the rest: "2024-02-05T08:15:30" becomes "2024-02-05 08:15:30.000".
QVariant when(const char* text)
{
    return storedDateTimeText(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate));
}

// An invalid QVariant, bound as SQL NULL. It has no type, unlike the typed nulls in users.
const QVariant null;

// The codes 1 to 3 given here are also the bounds of the loops in relatedCodes and users; a fourth
// company would need both extended.
void companies(QSqlDatabase& db)
{
    // The NIT is passed as a double, which holds a whole number of this size exactly.
    Inserter ins(db, QStringLiteral("GN_EMPRE"), cols("COD_EMPR,INI_EMPR,NOM_EMPR,BMP_REPO,NIT_EMPR,PAI_EMPR"));
    ins.row({1, QStringLiteral("IDSC"), QStringLiteral("Instituto Departamental de Salud del Cauca"), logo(1),
             891580002.0, 169});
    ins.row({2, QStringLiteral("UPO"), QStringLiteral("Universidad Pública de Occidente"), logo(2), 890399010.0, 169});
    ins.row(
        {3, QStringLiteral("HSRN"), QStringLiteral("E.S.E. Hospital San Rafael de Neiva"), logo(3), 891180268.0, 169});

    // Branch codes are text and count within their company: "01" exists under all three, with a
    // different name each time. The leading zero matters, since parameterRecords uses "1" and "01"
    // in the same column for different things.
    Inserter secc(db, QStringLiteral("GN_INFSC"), cols("COD_EMPR,COD_SECC,NOM_SECC"));
    secc.row({1, QStringLiteral("01"), QStringLiteral("Sede Administrativa Popayán")});
    secc.row({1, QStringLiteral("02"), QStringLiteral("Seccional Santander de Quilichao")});
    secc.row({1, QStringLiteral("03"), QStringLiteral("Seccional Patía - El Bordo")});
    secc.row({2, QStringLiteral("01"), QStringLiteral("Sede Meléndez")});
    secc.row({2, QStringLiteral("02"), QStringLiteral("Sede San Fernando")});
    secc.row({2, QStringLiteral("05"), QStringLiteral("Seccional Palmira")});
    secc.row({3, QStringLiteral("01"), QStringLiteral("Sede Principal Neiva")});
    secc.row({3, QStringLiteral("02"), QStringLiteral("Unidad Básica Pitalito")});
}

void entities(QSqlDatabase& db)
{
    // An entity code has a meaning only together with its company: bank 1 has a different NIT in
    // each of the three. Branch 0 stands for the company itself, and the parameter records below
    // use banks of branch 0.
    Inserter ins(db, QStringLiteral("NM_ENTID"), cols("COD_EMPR,COD_SUCU,TIP_ENTI,COD_ENTI,NIT_ENTI,NOM_ENTI"));
    const QString ban = QStringLiteral("BAN");
    ins.row({1, 0, ban, 1, 860002964.0, QStringLiteral("Banco de Bogotá")});
    ins.row({1, 0, ban, 2, 890903938.0, QStringLiteral("Bancolombia")});
    ins.row({1, 0, ban, 3, 860034313.0, QStringLiteral("Banco Davivienda")});
    ins.row({1, 0, ban, 4, 860007738.0, QStringLiteral("Banco Popular")});
    // Not banks: refused as the entity of a parameter record.
    ins.row({1, 0, QStringLiteral("EPS"), 5, 900156264.0, QStringLiteral("Nueva EPS")});
    ins.row({1, 0, QStringLiteral("AFP"), 6, 800144331.0, QStringLiteral("Porvenir Fondo de Pensiones")});
    ins.row({1, 0, QStringLiteral("CCF"), 7, 891500182.0, QStringLiteral("Comfacauca")});
    // A bank of branch 2, not of the company itself: refused too.
    ins.row({1, 2, ban, 8, 800037800.0, QStringLiteral("Banco Agrario de Colombia")});

    ins.row({2, 0, ban, 1, 890300279.0, QStringLiteral("Banco de Occidente")});
    // The same NIT and code as bank 2 of company 1. A lookup by NIT alone would therefore find
    // both companies' rows.
    ins.row({2, 0, ban, 2, 890903938.0, QStringLiteral("Bancolombia")});
    // Bank 9 exists for company 2 only: refused for company 1.
    ins.row({2, 0, ban, 9, 860007335.0, QStringLiteral("Banco Caja Social")});
    // Code 5 is an EPS here as in company 1, but with another NIT.
    ins.row({2, 0, QStringLiteral("EPS"), 5, 805001157.0, QStringLiteral("Servicio Occidental de Salud")});

    ins.row({3, 0, ban, 1, 860003020.0, QStringLiteral("Banco BBVA Colombia")});
    ins.row({3, 0, ban, 3, 860034313.0, QStringLiteral("Banco Davivienda")});
    ins.row({3, 0, ban, 10, 860035827.0, QStringLiteral("Banco AV Villas")});
    // Like bank 8 of company 1, this one belongs to a branch, here 1, and not to the company
    // itself.
    ins.row({3, 1, ban, 8, 800037800.0, QStringLiteral("Banco Agrario de Colombia")});
}

void thirdParties(QSqlDatabase& db)
{
    // Third parties are entered per company, so one that serves two companies has a row in each,
    // such as 900336004 in 1 and 2. COD_PILA of the parameter records takes its numbers from here.
    Inserter ins(db, QStringLiteral("GN_TERCE"), cols("COD_EMPR,COD_TERC,NOM_TERC,APE_TERC"));
    // An organisation has its whole name in NOM_TERC and a null APE_TERC; persons have both
    // filled, which gives readers of the table both cases to show.
    ins.row({1, 900336004.0, QStringLiteral("Aportes en Línea S.A."), null});
    ins.row({1, 830008610.0, QStringLiteral("Asopagos S.A."), null});
    ins.row({1, 800224808.0, QStringLiteral("Operador de Información SOI"), null});
    ins.row({1, 34567890.0, QStringLiteral("María Fernanda"), QStringLiteral("Ortiz Castaño")});
    ins.row({1, 10293847.0, QStringLiteral("Jorge Eliécer"), QStringLiteral("Paz Muñoz")});
    ins.row({2, 900336004.0, QStringLiteral("Aportes en Línea S.A."), null});
    ins.row({2, 860045904.0, QStringLiteral("Simple S.A."), null});
    ins.row({2, 16789012.0, QStringLiteral("Luz Dary"), QStringLiteral("Cárdenas Rojas")});
    ins.row({3, 830008610.0, QStringLiteral("Asopagos S.A."), null});
    ins.row({3, 55123456.0, QStringLiteral("Sandra Milena"), QStringLiteral("Perdomo Trujillo")});
}

void accountingCodes(QSqlDatabase& db)
{
    // CAM_RELA names the column, and through it the table of relatedCodes, in which the related
    // code of a parameter record is to be looked up: COD_TNOM leads to nm_tnomi, COD_GAST to
    // nm_gacon, COD_CCOS to gn_ccost and COD_GPRO to nm_gprot.
    Inserter ins(db, QStringLiteral("NM_NCCON"), cols("COD_EMPR,COD_CONT,NOM_CONT,CAM_RELA"));
    const QString tnom = QStringLiteral("COD_TNOM"), gast = QStringLiteral("COD_GAST"),
                  ccos = QStringLiteral("COD_CCOS"), gpro = QStringLiteral("COD_GPRO");
    ins.row({1, 10, QStringLiteral("Sueldos de Personal de Planta"), tnom});
    ins.row({1, 11, QStringLiteral("Horas Extras y Recargos"), tnom});
    ins.row({1, 20, QStringLiteral("Aportes Patronales a Salud"), gast});
    ins.row({1, 21, QStringLiteral("Aportes Patronales a Pensión"), gast});
    ins.row({1, 30, QStringLiteral("Gastos de Personal Administrativo"), ccos});
    ins.row({1, 40, QStringLiteral("Prima de Servicios por Grupo"), gpro});
    // Related to third parties, none of the four kinds: never offered.
    ins.row({1, 90, QStringLiteral("Descuentos por Libranza"), QStringLiteral("COD_TERC")});
    ins.row({2, 10, QStringLiteral("Sueldos Personal Docente"), tnom});
    ins.row({2, 20, QStringLiteral("Aportes Parafiscales"), gast});
    ins.row({2, 30, QStringLiteral("Nómina por Centro de Costo"), ccos});
    ins.row({2, 40, QStringLiteral("Bonificación por Grupo"), gpro});
    // The counterpart of company 1's code 90, with yet another column outside the four kinds.
    // Company 3 has no such row.
    ins.row({2, 90, QStringLiteral("Embargos Judiciales"), QStringLiteral("COD_EMBA")});
    ins.row({3, 10, QStringLiteral("Sueldos Personal Asistencial"), tnom});
    ins.row({3, 20, QStringLiteral("Cesantías e Intereses"), gast});
    ins.row({3, 30, QStringLiteral("Gastos por Servicio"), ccos});
    ins.row({3, 40, QStringLiteral("Prima Técnica por Grupo"), gpro});
}

// Fills the four tables that CAM_RELA can lead to. The names are in lower case here and unquoted,
// and SQL does not distinguish case in unquoted names.
void relatedCodes(QSqlDatabase& db)
{
    Inserter tnomi(db, QStringLiteral("nm_tnomi"), cols("cod_empr,cod_tnom,nom_tnom"));
    Inserter gprot(db, QStringLiteral("nm_gprot"), cols("cod_empr,cod_gpro,nom_gpro"));
    Inserter ccost(db, QStringLiteral("gn_ccost"), cols("cod_empr,cod_ccos,nom_ccos"));
    Inserter gacon(db, QStringLiteral("nm_gacon"), cols("cod_empr,cod_gast,nom_gast"));
    // Each company gets the same codes in all four tables, 12 rows per turn and 36 in all. Codes 1
    // to 3 occur in three of the tables, so a code says nothing until its table is known; cost
    // centres stand apart with 100, 200 and 300.
    for (int c = 1; c <= 3; ++c) {
        tnomi.row({c, 1, QStringLiteral("Nómina Mensual")});
        tnomi.row({c, 2, QStringLiteral("Nómina Quincenal")});
        tnomi.row({c, 3, QStringLiteral("Prima de Navidad")});
        gprot.row({c, 1, QStringLiteral("Personal Administrativo")});
        // The code stays the same for all companies and just the name differs for company 2, so a
        // name looked up without the company may be the wrong one.
        gprot.row({c, 2, c == 2 ? QStringLiteral("Personal Docente") : QStringLiteral("Personal Asistencial")});
        gprot.row({c, 3, QStringLiteral("Trabajadores Oficiales")});
        ccost.row({c, 100, QStringLiteral("Dirección General")});
        ccost.row({c, 200, QStringLiteral("Talento Humano")});
        ccost.row(
            {c, 300, c == 2 ? QStringLiteral("Facultad de Ingeniería") : QStringLiteral("Servicios Asistenciales")});
        gacon.row({c, 1, QStringLiteral("Gastos de Personal")});
        gacon.row({c, 2, QStringLiteral("Contribuciones Inherentes a la Nómina")});
        gacon.row({c, 3, QStringLiteral("Transferencias Corrientes")});
    }
    // Code 4 exists for company 1 alone: the same code looked up for company 2 or 3 finds nothing.
    tnomi.row({1, 4, QStringLiteral("Vacaciones")});
}

// Each record depends on rows loaded earlier for its own company: COD_ENTI with NIT_ENTI on a bank
// in NM_ENTID, COD_PILA on GN_TERCE, COD_CONT on NM_NCCON. COD_CCOS holds a code of the table that
// COD_CONT leads to, not always a cost centre. In the first record COD_CONT 10 is related to
// COD_TNOM, so COD_CCOS 1 is a row of nm_tnomi.
void parameterRecords(QSqlDatabase& db)
{
    // Twenty columns, and each row below gives twenty values, one per line. A value left out would
    // shift the rest into the wrong columns.
    Inserter ins(db, QStringLiteral("NM_ECOPR"),
                 cols("ACT_USUA,ACT_HORA,ACT_ESTA,COD_EMPR,COD_SECC,TIP_ECPR,COD_CCOS,TIP_ENTI,COD_ENTI,NIT_ENTI,"
                      "COD_CUEN,TIP_CUEN,POS_CINS,CAR_GORD,MED_PAGO,NOM_EXDR,TIP_EXDR,CAR_GXDR,COD_PILA,COD_CONT"));
    const QString ana = QStringLiteral("ANA"), carlos = QStringLiteral("CARLOS"), lucia = QStringLiteral("LUCIA");
    // The value in TIP_ECPR decides how COD_SECC reads: with "E" it repeats the company's number,
    // as in "1"; with "S" it is a branch code of GN_INFSC, as in "01".
    const QString a = QStringLiteral("A"), m = QStringLiteral("M"), e = QStringLiteral("E"), s = QStringLiteral("S");
    const QString ban = QStringLiteral("BAN"), ahr = QStringLiteral("AHR"), crr = QStringLiteral("CRR");
    const QString minHacienda = QStringLiteral("Ministerio de Hacienda y Crédito Público");
    // Company 1: two company-level records and three of branches.
    ins.row({ana,
             when("2024-02-05T08:15:30"),
             a,
             1,
             QStringLiteral("1"),
             e,
             1,
             ban,
             1,
             860002964.0,
             QStringLiteral("318-045127-02"),
             ahr,
             QStringLiteral("26-01-01-000 Instituto Departamental de Salud"),
             QStringLiteral("Gerente"),
             QStringLiteral("AC"),
             minHacienda,
             2,
             QStringLiteral("Director"),
             900336004.0,
             10});
    // COD_CONT 20 is related to COD_GAST, so COD_CCOS 2 is looked up in nm_gacon.
    ins.row({ana,
             when("2024-02-05T08:20:11"),
             a,
             1,
             QStringLiteral("1"),
             e,
             2,
             ban,
             2,
             890903938.0,
             QStringLiteral("045-998877-01"),
             crr,
             QStringLiteral("26-01-01-000 Instituto Departamental de Salud"),
             QStringLiteral("Gerente"),
             QStringLiteral("TT"),
             minHacienda,
             2,
             QStringLiteral("Director"),
             900336004.0,
             20});
    // Here COD_CCOS is a real cost centre, 100, because COD_CONT 30 is related to COD_CCOS.
    ins.row({carlos,
             when("2024-03-12T10:02:45"),
             m,
             1,
             QStringLiteral("01"),
             s,
             100,
             ban,
             3,
             860034313.0,
             QStringLiteral("0570-0012-3456"),
             ahr,
             QStringLiteral("26-01-01-001 Sede Administrativa"),
             QStringLiteral("Subgerente"),
             QStringLiteral("AC"),
             QStringLiteral("Secretaría de Hacienda del Cauca"),
             9,
             QStringLiteral("Secretario"),
             830008610.0,
             30});
    // COD_CCOS is 1 as in the first record, but COD_CONT 40 leads to nm_gprot, so it means a
    // personnel group.
    ins.row({carlos,
             when("2024-03-12T10:30:00"),
             a,
             1,
             QStringLiteral("02"),
             s,
             1,
             ban,
             4,
             860007738.0,
             QStringLiteral("110-220-33044"),
             crr,
             QStringLiteral("26-01-01-002 Seccional Norte"),
             QStringLiteral("Coordinador"),
             QStringLiteral("CH"),
             QStringLiteral("Dirección Seccional Norte"),
             5,
             QStringLiteral("Coordinador"),
             800224808.0,
             40});
    // A record with its optional part empty: POS_CINS, the three columns from NOM_EXDR to
    // CAR_GXDR, and COD_PILA are null. Readers have to cope with these nulls.
    ins.row({ana,
             when("2024-04-01T14:45:09"),
             a,
             1,
             QStringLiteral("03"),
             s,
             3,
             ban,
             1,
             860002964.0,
             QStringLiteral("318-771204-09"),
             ahr,
             null,
             QStringLiteral("Coordinador"),
             QStringLiteral("GR"),
             null,
             null,
             null,
             null,
             11});
    // Company 2.
    ins.row({ana,
             when("2024-01-20T09:00:00"),
             a,
             2,
             QStringLiteral("2"),
             e,
             1,
             ban,
             1,
             890300279.0,
             QStringLiteral("801-04433-1"),
             crr,
             QStringLiteral("22-01-00-000 Universidad Pública"),
             QStringLiteral("Rector"),
             QStringLiteral("AC"),
             minHacienda,
             2,
             QStringLiteral("Vicerrector"),
             900336004.0,
             10});
    // Uses bank 9, which company 1 lacks, and cost centre 200 through COD_CONT 30.
    ins.row({ana,
             when("2024-01-20T09:05:00"),
             m,
             2,
             QStringLiteral("2"),
             e,
             200,
             ban,
             9,
             860007335.0,
             QStringLiteral("2400-11-2233"),
             ahr,
             QStringLiteral("22-01-00-000 Universidad Pública"),
             QStringLiteral("Rector"),
             QStringLiteral("TT"),
             QStringLiteral("Consejo Superior Universitario"),
             11,
             QStringLiteral("Presidente"),
             860045904.0,
             30});
    // COD_PILA points to a person in GN_TERCE, one with a surname, where the company's other
    // records point to organisations.
    ins.row({carlos,
             when("2024-05-08T16:10:27"),
             a,
             2,
             QStringLiteral("01"),
             s,
             1,
             ban,
             2,
             890903938.0,
             QStringLiteral("045-112233-07"),
             ahr,
             QStringLiteral("22-01-00-001 Sede Meléndez"),
             QStringLiteral("Decano"),
             QStringLiteral("EF"),
             QStringLiteral("Vicerrectoría Administrativa"),
             5,
             QStringLiteral("Vicerrector"),
             16789012.0,
             20});
    // Branch "05" does not follow "01" and "02" in sequence, so branch codes cannot be derived by
    // counting.
    ins.row({carlos,
             when("2024-05-08T16:12:03"),
             a,
             2,
             QStringLiteral("05"),
             s,
             2,
             ban,
             1,
             890300279.0,
             QStringLiteral("801-07788-4"),
             crr,
             QStringLiteral("22-01-00-005 Seccional Palmira"),
             QStringLiteral("Director"),
             QStringLiteral("AC"),
             QStringLiteral("Vicerrectoría Administrativa"),
             5,
             QStringLiteral("Vicerrector"),
             900336004.0,
             40});
    // Company 3.
    ins.row({lucia,
             when("2024-06-14T11:11:11"),
             a,
             3,
             QStringLiteral("3"),
             e,
             2,
             ban,
             1,
             860003020.0,
             QStringLiteral("0013-0456-0100012345"),
             ahr,
             QStringLiteral("41-01-00-000 E.S.E. Hospital San Rafael"),
             QStringLiteral("Gerente"),
             QStringLiteral("AC"),
             QStringLiteral("Junta Directiva"),
             11,
             QStringLiteral("Presidente"),
             830008610.0,
             10});
    // COD_CCOS 300 carries a name in company 3 that differs from the one in company 2. COD_PILA is
    // a person here too.
    ins.row({lucia,
             when("2024-06-14T11:20:45"),
             m,
             3,
             QStringLiteral("01"),
             s,
             300,
             ban,
             10,
             860035827.0,
             QStringLiteral("065-33221-8"),
             crr,
             QStringLiteral("41-01-00-001 Sede Principal"),
             QStringLiteral("Subgerente"),
             QStringLiteral("TT"),
             QStringLiteral("Secretaría de Salud del Huila"),
             10,
             QStringLiteral("Secretaria"),
             55123456.0,
             30});
    // The second record with an empty optional part, null in the same five columns as the one of
    // company 1's branch "03".
    ins.row({lucia,
             when("2024-07-02T07:45:00"),
             a,
             3,
             QStringLiteral("02"),
             s,
             3,
             ban,
             3,
             860034313.0,
             QStringLiteral("0570-8899-1122"),
             ahr,
             null,
             QStringLiteral("Coordinadora"),
             QStringLiteral("CH"),
             null,
             null,
             null,
             null,
             20});
}

void programPaths(QSqlDatabase& db)
{
    // Paths are stored as written, with their blanks and accents and without quotes.
    Inserter ins(db, QStringLiteral("GN_PPROG"), cols("COD_PROG,PAT_PROG"));
    ins.row({QStringLiteral("ZGnInfSc"), QStringLiteral("/opt/zorvik/programas/ZGnInfSc")});
    ins.row({QStringLiteral("ZNmNccon"), QStringLiteral("/opt/zorvik/programas/ZNmNccon")});
    // A folder name with blanks: the answer quotes it.
    ins.row({QStringLiteral("ZNmEntid"), QStringLiteral("/opt/zorvik/Programas de Nómina/ZNmEntid")});
    ins.row({QStringLiteral("ZGnTerce"), QStringLiteral("/opt/zorvik/programas/ZGnTerce")});
    ins.row({QStringLiteral("ZNmECoPr"), QStringLiteral("/opt/zorvik/programas/ZNmECoPr")});
}

// Writes each user before that user's companies, so that a grant in GN_UEMPR always finds its user
// present. A role that owns the database is added as a user of its own when it is not among the
// demonstration users.
void users(QSqlDatabase& db, Backend backend, const DemoUsers& demo, const QString& ownRole)
{
    Inserter user(db, QStringLiteral("GN_USUAR"), cols("COD_USUA,NOM_USUA,TIP_USUA,SAL_USUA,HAS_USUA,ITE_USUA"));
    Inserter access(db, QStringLiteral("GN_UEMPR"), cols("COD_USUA,COD_EMPR"));
    // Nulls that still carry a type, bytes and whole number, so that the binding knows what kind
    // of column it fills.
    const QVariant noBytes(QMetaType::fromType<QByteArray>());
    const QVariant noNumber(QMetaType::fromType<int>());
    QStringList codes;
    for (const DemoUser& u : demo.users) {
        // The Argon2id text carries its own salt and parameters (PasswordHash.h).
        const QVariant hash = backend == Backend::SQLite ? QVariant(hashPassword(u.password)) : noBytes;
        // On SQLite the row carries a password hash; on the other backend HAS_USUA stays null, so
        // this table holds nothing to check a password against there.
        user.row({u.code, u.name, u.type, noBytes, hash, noNumber});
        for (int c : u.companies)
            access.row({u.code, c});
        codes << u.code;
    }
    const QString own = ownRole.toUpper();
    // own is in upper case and the comparison is exact, so a role "ana" is recognised as the
    // demonstration user "ANA" and not inserted a second time. An empty role adds nobody.
    if (!own.isEmpty() && !codes.contains(own)) {
        // The length is checked before the insert, so a long role gives a message that names it
        // and not a database error. The role appears there as the caller wrote it.
        if (own.size() > 8)
            throw UserError(
                QStringLiteral("El rol %1 no sirve como código de usuario: tiene más de 8 caracteres.").arg(ownRole));
        user.row({own, QStringLiteral("Administrador de la base de datos"), QStringLiteral("A"), noBytes, noBytes,
                  noNumber});
        // The owner is granted all three demonstration companies.
        for (int c = 1; c <= 3; ++c)
            access.row({own, c});
    }
}

} // namespace

// The order matters: companies come first because the other rows carry their codes, and
// parameterRecords follows the entities, third parties and codes it refers to. Users come after
// the companies they are granted.
void insertDemoData(QSqlDatabase& db, Backend backend, const DemoUsers& demo, const QString& ownRole)
{
    companies(db);
    entities(db);
    thirdParties(db);
    accountingCodes(db);
    relatedCodes(db);
    parameterRecords(db);
    programPaths(db);
    users(db, backend, demo, ownRole);
}

} // namespace appsrv
