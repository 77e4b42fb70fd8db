// The import checks every row of a file with the rules the screen applies
// to a record typed and posted, and writes all the rows or none, on each
// backend.
#include "data/NmECoPrImport.h"
#include "data/NmECoPrRules.h"
#include "tests/data/DataModuleFixture.h"

#include "components/RecordConflict.h"
#include "components/TextWidth.h"
#include "xlsx/CsvReader.h"

#include <QBuffer>

namespace nmecopr::test {
namespace {

// Feeds small semicolon-separated files to the importer's check and, in the later tests, hands the
// resulting plan to its write. A plan carries each row's state, its number in the file and its
// issues, so the tests compare those first and then read NM_ECOPR to see what was stored. Records
// meant to be known to the check are added before it; those added or altered between check and
// write play another user. Most files use these nine heads, and their rows give the values in this
// order.
const QByteArray kHeads = "Tipo Encabezado;Cod. Seccional;Contabilización;Campo Relacionado;Cod. Entidad;Nro. "
                          "Cuenta;Tipo de Cuenta;Medio de Pago;Tipo Expedidor\n";

class ImportCheck : public BackendDataModuleTest {
protected:
    // Puts the heads before the rows and reads the whole as one CSV file held in memory. The
    // default heads end in a newline, and heads passed by a caller must too, or the first row
    // would run into them.
    ImportPlan check(const QByteArray& rows, const QByteArray& heads = kHeads)
    {
        QBuffer file;
        // The content goes in before the open, because QBuffer ignores setData once it is open.
        file.setData(heads + rows);
        file.open(QIODevice::ReadOnly);
        return importer().check(zxlsx::readCsv(file));
    }
    // Makes a new importer for each call, so a test's check and its write run on different objects
    // and only the plan passes from one to the other. 71 is the company that the queries below
    // read.
    Importer importer() { return Importer(*dm, *probe, 71); }
    QVariant stored(const QString& column, const QString& cuenta) const
    {
        // The column name is put into the statement because a name cannot be bound as a parameter;
        // the account is bound. The tests give each stored record its own account, so one value
        // answers the query.
        return db->scalar(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_EMPR = 71 AND COD_CUEN = ?").arg(column),
                          {cuenta});
    }
    int count() const
    {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR = 71")).toInt();
    }
};

struct BadRow {
    const char* name;
    QByteArray row;
    QString column;  // where the refusal points
    QString message; // the screen's message
};

// Gets the expected message from the field itself by converting the same text, so the test holds
// no copy of the wording. If the field took the text, the returned words would match no refusal
// and the case would fail.
QString conversionMessage(const zorvik::Field* f, const QString& text)
{
    try {
        (void)f->convert(text);
    } catch (const zorvik::UserError& e) {
        return e.message();
    }
    return QStringLiteral("(se aceptó)");
}

TEST_P(ImportCheck, refusesEachBadRowWithTheScreensMessageInItsColumn)
{
    // The rows vary S;01;10;1;7;A-n;AHR;AC;1. Where the related code is at fault the accounting
    // code may change too, since it decides the list: with 20 the message speaks of Clase de
    // Nómina, with 30 of Gasto Contable. The last case has 31 letters ñ, which are 62 bytes in
    // UTF-8, and must still be refused as 31 against 30.
    const QList<BadRow> cases{
        {"notABank", "S;01;10;1;8;A-1;AHR;AC;1", QStringLiteral("Cod. Entidad"), bankEntityRefusal()},
        {"bankOfAnotherCompany", "S;01;10;1;11;A-2;AHR;AC;1", QStringLiteral("Cod. Entidad"), bankEntityRefusal()},
        {"bankOfABranch", "S;01;10;1;9;A-3;AHR;AC;1", QStringLiteral("Cod. Entidad"), bankEntityRefusal()},
        {"accountingCodeOfNoKind", "S;01;50;1;7;A-4;AHR;AC;1", QStringLiteral("Contabilización"),
         accountingCodeRefusal(50)},
        {"unknownAccountingCode", "S;01;99;1;7;A-5;AHR;AC;1", QStringLiteral("Contabilización"),
         accountingCodeRefusal(99)},
        {"relatedCodeNotInItsList", "S;01;10;99;7;A-6;AHR;AC;1", QStringLiteral("Campo Relacionado"),
         relatedCodeRefusal(QStringLiteral("Centro de Costos"), 99)},
        {"relatedCodeOfAnotherKind", "S;01;20;5;7;A-7;AHR;AC;1", QStringLiteral("Campo Relacionado"),
         relatedCodeRefusal(QStringLiteral("Clase de Nómina"), 5)},
        {"relatedCodeMissing", "S;01;30;;7;A-8;AHR;AC;1", QStringLiteral("Campo Relacionado"),
         notNullMessage(QStringLiteral("Gasto Contable"))},
        {"entityMissing", "S;01;10;1;;A-9;AHR;AC;1", QStringLiteral("Cod. Entidad"),
         notNullMessage(QStringLiteral("entidad"))},
        {"accountMissing", "S;01;10;1;7;;AHR;AC;1", QStringLiteral("Nro. Cuenta"),
         notNullMessage(QStringLiteral("cuenta"))},
        {"accountTypeMissing", "S;01;10;1;7;A-10;;AC;1", QStringLiteral("Tipo de Cuenta"),
         notNullMessage(QStringLiteral("tipo de cuenta"))},
        {"levelMissing", ";01;10;1;7;A-11;AHR;AC;1", QStringLiteral("Tipo Encabezado"),
         notNullMessage(QStringLiteral("tipo seccional"))},
        {"entityNotANumber", "S;01;10;1;siete;A-12;AHR;AC;1", QStringLiteral("Cod. Entidad"),
         conversionMessage(dm->QryNmECoPrCOD_ENTI, QStringLiteral("siete"))},
        {"relatedCodeTooLargeForItsField", "S;01;10;70000;7;A-13;AHR;AC;1", QStringLiteral("Campo Relacionado"),
         conversionMessage(dm->QryNmECoPrCOD_CCOS, QStringLiteral("70000"))},
        {"accountTooWide", "S;01;10;1;7;" + QByteArray(31, '9') + ";AHR;AC;1", QStringLiteral("Nro. Cuenta"),
         zorvik::tooWideRefusal(QStringLiteral("Nro. Cuenta"), 31, 30)},
        {"accountTooWideInCharactersNotBytes", "S;01;10;1;7;" + QString(31, u'ñ').toUtf8() + ";AHR;AC;1",
         QStringLiteral("Nro. Cuenta"), zorvik::tooWideRefusal(QStringLiteral("Nro. Cuenta"), 31, 30)},
    };
    // Each case is checked as a file of its own, so no other row can cause or hide its refusal.
    for (const BadRow& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportPlan plan = check(c.row + "\n");
        // An error of the whole file would leave no row to look at, so this and the size are
        // asserted before front() is called. A failed assertion also ends the remaining cases.
        ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
        ASSERT_EQ(plan.rows.size(), 1);
        const ImportRow& row = plan.rows.front();
        EXPECT_EQ(row.state, RowState::Refused);
        // The heads are row 1 of the file, so the first record is row 2.
        EXPECT_EQ(row.number, 2);
        ASSERT_FALSE(row.issues.isEmpty());
        // Just the first issue is compared; a row may carry others after it.
        EXPECT_EQ(row.issues.front().column, c.column);
        EXPECT_EQ(row.issues.front().message, c.message);
    }
}

TEST_P(ImportCheck, refusesCodesOutsideTheFixedListsNamingTheChoices)
{
    const ImportPlan plan = check("S;01;10;1;7;A-1;XYZ;AC;1\nS;01;10;1;7;A-2;AHR;ZZ;1\nS;01;10;1;7;A-3;AHR;AC;16\n"
                                  "X;01;10;1;7;A-4;AHR;AC;1\n");
    ASSERT_EQ(plan.rows.size(), 4);
    // Paired by position with the four rows above, whose faults are XYZ, ZZ, 16 and X. Each entry
    // is a part of the message, not all of it: the refusal of 16, for example, must mention the
    // entry for 15.
    const QStringList expected{QStringLiteral("AHR - Ahorros, CRR - Corriente"), QStringLiteral("EF - Efectivo"),
                               QStringLiteral("15 - USUARIO PERFIL  GESTIÓN CONTABLE"),
                               QStringLiteral("E (Empresa) o S (Seccional)")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.rows[i].state, RowState::Refused);
        ASSERT_FALSE(plan.rows[i].issues.isEmpty());
        EXPECT_TRUE(plan.rows[i].issues.front().message.contains(expected[i]))
            << plan.rows[i].issues.front().message.toStdString();
    }
}

TEST_P(ImportCheck, takesARowAsTheScreenWouldStoreIt)
{
    // A company-level record takes the company as its branch; a bank typed
    // into an empty entity type fills it and the NIT; a list's name or its
    // pick-list text gives its code.
    const ImportPlan plan = check("E;99;10;2;7;A-1;Corriente;TT - Transferencia;Congreso\n");
    ASSERT_EQ(plan.rows.size(), 1);
    const ImportRow& row = plan.rows.front();
    ASSERT_EQ(row.state, RowState::New) << (row.issues.isEmpty() ? "" : row.issues.front().message.toStdString());
    // Finds a value by its column's name, whatever the letter case, using the same index in the
    // plan's columns and in the row's values. A column not found gives an empty QVariant, which
    // fails the comparisons below.
    const auto at = [&](const char* column) {
        for (int c = 0; c < plan.columns.size(); ++c)
            if (plan.columns[c].name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return row.values.value(c);
        return QVariant();
    };
    // The file says branch 99; the E in the first column makes the company's 71 replace it.
    EXPECT_EQ(at("COD_SECC").toString(), QStringLiteral("71"));
    EXPECT_EQ(at("COD_EMPR").toInt(), 71);
    EXPECT_EQ(at("TIP_ENTI").toString(), QStringLiteral("BAN"));
    // The file has no column for the NIT or the entity type, so both values can only come from the
    // bank with code 7.
    EXPECT_DOUBLE_EQ(at("NIT_ENTI").toDouble(), 860002964.0);
    EXPECT_EQ(at("TIP_CUEN").toString(), QStringLiteral("CRR"));
    EXPECT_EQ(at("MED_PAGO").toString(), QStringLiteral("TT"));
    EXPECT_EQ(at("TIP_EXDR").toInt(), 1);
}

TEST_P(ImportCheck, tellsEachRowsStateAgainstTheFileAndTheTable)
{
    addRow({}); // 01 / S / 1 / BAN / 7 / 001-22334455 / AHR, accounting 10, AC, 1
    // Differs from the first record in the account alone, which is enough to make another key.
    EcoprRow other;
    other.cuen = QStringLiteral("002");
    addRow(other);
    // Counting the heads as row 1, the third record is row 4, the number that the refusal of the
    // last one must name. That last row has other values in its two final columns and still
    // repeats the key, so those columns do not tell records apart.
    const ImportPlan plan = check("S;01;10;1;7;001-22334455;AHR;AC;1\n" // as stored
                                  "S;01;11;1;7;002;AHR;CH;1\n"          // another accounting code and means
                                  "S;01;10;1;7;003;AHR;AC;1\n"          // new
                                  "S;01;10;1;7;003;AHR;CH;2\n");        // the same key again
    ASSERT_EQ(plan.rows.size(), 4);
    EXPECT_EQ(plan.rows[0].state, RowState::Unchanged);
    EXPECT_EQ(plan.rows[1].state, RowState::Changes);
    EXPECT_EQ(plan.rows[2].state, RowState::New);
    EXPECT_EQ(plan.rows[3].state, RowState::Refused);
    ASSERT_FALSE(plan.rows[3].issues.isEmpty());
    EXPECT_TRUE(plan.rows[3].issues.front().message.contains(QStringLiteral("repite la llave de la fila 4")));
    // A copy, since updateAll alters the plan. changes() first holds the new row alone; with
    // updateAll(true) the changed one joins it, giving 2, while the unchanged and the refused rows
    // stay out.
    ImportPlan chosen = plan;
    EXPECT_EQ(chosen.changes().size(), 1); // the changed record is left by default
    chosen.updateAll(true);
    EXPECT_EQ(chosen.changes().size(), 2);
}

TEST_P(ImportCheck, warnsOfANameThatDisagreesWithItsCodeAndTakesTheCode)
{
    // Each name column of the grid's export beside its code: a wrong name,
    // then the right one in other letter case.
    struct NameCase {
        const char* head;
        const char* wrong;
        const char* right;
        QString stored; // the name the warning gives
    };
    const QList<NameCase> cases{
        {"Entidad", "BANCO EQUIVOCADO", "banco de prueba", QStringLiteral("BANCO DE PRUEBA")},
        {"Nombre Contabilización", "OTRA COSA", "contabilizacion centros", QStringLiteral("CONTABILIZACION CENTROS")},
        {"Nombre Campo Relacionado", "CENTRO EQUIVOCADO", "Centro Administrativo",
         QStringLiteral("CENTRO ADMINISTRATIVO")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.head);
        // The related code comes here under the label of its kind, Centro de Costos, not under
        // Campo Relacionado as in kHeads. The heads for payment means and issuer type are left
        // out, and the rows must still be accepted as new.
        const QByteArray heads = QByteArray("Tipo Encabezado;Cod. Seccional;Contabilización;Centro de Costos;Cod. "
                                            "Entidad;Nro. Cuenta;Tipo de Cuenta;") +
                                 c.head + "\n";
        // Both rows carry the same codes but different accounts, so the second is not refused for
        // repeating the first one's key.
        const ImportPlan plan =
            check(QByteArray("S;01;10;1;7;A-1;AHR;") + c.wrong + "\nS;01;10;1;7;A-2;AHR;" + c.right + "\n", heads);
        ASSERT_EQ(plan.rows.size(), 2);
        EXPECT_EQ(plan.rows[0].state, RowState::New);
        // Exactly one issue, and a warning: the row stays New, so a wrong name does not keep it
        // from being written.
        ASSERT_EQ(plan.rows[0].issues.size(), 1);
        EXPECT_TRUE(plan.rows[0].issues.front().warning);
        EXPECT_TRUE(plan.rows[0].issues.front().message.contains(c.stored))
            << plan.rows[0].issues.front().message.toStdString();
        EXPECT_EQ(plan.rows[1].state, RowState::New);
        EXPECT_TRUE(plan.rows[1].issues.isEmpty());
    }
}

TEST_P(ImportCheck, refusesAFileWithoutTheHeads)
{
    // The row would be good under kHeads. With unknown heads the error belongs to the whole file
    // and no row is listed.
    const ImportPlan plan = check("S;01;10;1;7;A-1;AHR;AC;1\n", "uno;dos;tres\n");
    EXPECT_TRUE(plan.rows.isEmpty());
    EXPECT_TRUE(plan.error.contains(QStringLiteral("no tiene los títulos"))) << plan.error.toStdString();
}

TEST_P(ImportCheck, writesTheNewAndChosenChangedRowsInOneStampedTransaction)
{
    // Stored before the check, so that account 002 is found as a changed record and 001 as a new
    // one.
    EcoprRow existing;
    existing.cuen = QStringLiteral("002");
    addRow(existing);
    ImportPlan plan = check("S;01;10;1;7;001;AHR;AC;1\nS;01;11;1;7;002;AHR;CH;1\n");
    ASSERT_EQ(plan.count(RowState::New), 1);
    ASSERT_EQ(plan.count(RowState::Changes), 1);
    plan.updateAll(true);
    // Set after the check and before the write, so a stamp taken from this global would show as
    // otro and differ from the session's user compared at the end.
    Ugnnorma::gStCodiUsua = QStringLiteral("otro"); // the server stamps its own user, not the client's
    EXPECT_EQ(importer().write(plan, Importer::newBatch()), 2);
    // Two records, not three: 002 was updated in place, which its M and its new accounting code
    // confirm.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(stored(QStringLiteral("ACT_ESTA"), QStringLiteral("001")).toString(), QStringLiteral("A"));
    EXPECT_EQ(stored(QStringLiteral("ACT_ESTA"), QStringLiteral("002")).toString(), QStringLiteral("M"));
    EXPECT_EQ(stored(QStringLiteral("COD_CONT"), QStringLiteral("002")).toInt(), 11);
    EXPECT_EQ(stored(QStringLiteral("MED_PAGO"), QStringLiteral("002")).toString().trimmed(), QStringLiteral("CH"));
    EXPECT_FALSE(stored(QStringLiteral("ACT_HORA"), QStringLiteral("001")).isNull());
    EXPECT_EQ(stored(QStringLiteral("ACT_USUA"), QStringLiteral("001")).toString().trimmed(),
              probe->session().userCode.trimmed());
}

TEST_P(ImportCheck, leavesTheChangedRowsWhenTheyAreNotToBeUpdated)
{
    EcoprRow existing;
    existing.cuen = QStringLiteral("002");
    addRow(existing);
    const ImportPlan plan = check("S;01;11;1;7;002;AHR;CH;1\n");
    // updateAll was not called, so the changed row is not chosen: write reports 0 and the stored
    // accounting code stays 10, not the file's 11.
    EXPECT_EQ(importer().write(plan, Importer::newBatch()), 0);
    EXPECT_EQ(stored(QStringLiteral("COD_CONT"), QStringLiteral("002")).toInt(), 10);
}

// Another user changes a record after the file was checked: the database
// refuses its update, and the new rows before it are not written either.
TEST_P(ImportCheck, aRefusalByTheDatabaseMidwayLeavesTheTableAsItWas)
{
    EcoprRow existing;
    existing.cuen = QStringLiteral("005");
    addRow(existing);
    ImportPlan plan = check("S;01;10;1;7;001;AHR;AC;1\nS;01;10;1;7;002;AHR;AC;1\n"
                            "S;01;11;1;7;005;AHR;CH;1\nS;01;10;1;7;006;AHR;AC;1\n");
    ASSERT_EQ(plan.count(RowState::New), 3);
    plan.updateAll(true);
    // CAR_GORD is not a column of the file, yet changing it must be enough to make the update
    // stale.
    db->exec(QStringLiteral("UPDATE NM_ECOPR SET CAR_GORD = 'OTRO USUARIO' WHERE COD_CUEN = '005'"));
    try {
        importer().write(plan, Importer::newBatch());
        // Reached only if write does not throw; without it such a run would skip the catch and its
        // check unnoticed.
        ADD_FAILURE() << "the stale update was written";
    } catch (const zorvik::RecordConflict& e) {
        // The position counts the rows to be written in file order: 001 and 002 are inserted
        // first, and 005 is the third of four.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Registro 3 de 4: "))) << e.message().toStdString();
    }
    // Only 005 is left, which shows that the inserts of 001 and 002 were undone with the refused
    // update.
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(stored(QStringLiteral("COD_CONT"), QStringLiteral("005")).toInt(), 10);
    // The table is still usable: the same plan made again writes.
    importer().write(check("S;01;10;1;7;001;AHR;AC;1\n"), Importer::newBatch());
    EXPECT_EQ(count(), 2);
}

// Another user stores a record of the same key after the file was checked:
// the database refuses the insert as a duplicate, naming the key.
TEST_P(ImportCheck, aDuplicateKeyStoredMeanwhileIsRefusedByTheDatabase)
{
    // Neither account is stored yet, so the check finds both rows new; the clash exists only once
    // the record below is added.
    const ImportPlan plan = check("S;01;10;1;7;009;AHR;AC;1\nS;01;10;1;7;001-22334455;AHR;AC;1\n");
    ASSERT_EQ(plan.count(RowState::New), 2);
    addRow({}); // the second row's key
    try {
        importer().write(plan, Importer::newBatch());
        ADD_FAILURE() << "the duplicate was written";
    } catch (const zorvik::UserError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Registro 2 de 2: Ya existe un registro con la misma llave")))
            << e.message().toStdString();
    }
    // The one record is the one added after the check; the insert of 009, which came before the
    // refusal, was undone.
    EXPECT_EQ(count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportCheck, ::testing::Values(DataBackend::SQLite, DataBackend::PostgreSQL),
                         dataBackendName);

} // namespace
} // namespace nmecopr::test
