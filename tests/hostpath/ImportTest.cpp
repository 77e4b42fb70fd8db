// The import as an administrator does it on the screen: the template saved
// from menu Archivo, filled with rows, some of them wrong in each way a
// record can be, and imported through the preview, which shows exactly the
// refused rows; the rest lands in one transaction, or, when the database
// refuses one of them midway, nothing does and the preview stays open.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/support/XlsxReadBack.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>

namespace hostpath {
namespace {

// Gives the import tests their files and a second way into the database. The template's heads go
// from savedTemplateHeads to filled, which puts rows made by row() under them, and the resulting
// file is handed to the import; statesIn then reads the preview and imported counts what reached
// the table. The files all sit in the test's own folder, so nothing carries over between tests.
class Import : public HostPathTest {
protected:
    QString path(const QString& name) const { return QDir(dataDirectory()).filePath(name); }
    std::unique_ptr<OtherWriter> other() const
    {
        // On SQLite this is the demo file the module itself works on, so the writer sees the same
        // records; call it after load.
        return std::make_unique<OtherWriter>(isPostgres() ? QString() : path(QStringLiteral("demo.sqlite")));
    }

    // Saves the template and returns its heads.
    QStringList savedTemplateHeads()
    {
        // The file name is planned before the command, since the dialog asks for it while the
        // command runs.
        boxes.saveAs(path(QStringLiteral("plantilla.xlsx")));
        trigger(QStringLiteral("ActPlantillaImportacion"));
        const zorvik::testing::XlsxSheetRead sheet = zorvik::testing::readXlsx(path(QStringLiteral("plantilla.xlsx")));
        QStringList heads;
        // An unreadable or empty sheet gives no heads, which the callers catch by asserting on 16.
        if (!sheet.rows.empty())
            for (const auto& c : sheet.rows.front())
                heads << c.value;
        return heads;
    }

    // The template's heads and `rows` as the user saves them from a
    // spreadsheet program: CSV with ";".
    QString filled(const QStringList& heads, const QStringList& rows)
    {
        // One fixed name, so a second call in the same test replaces the first file.
        const QString file = path(QStringLiteral("llena.csv"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write((heads.join(QLatin1Char(';')) + QStringLiteral("\r\n") + rows.join(QStringLiteral("\r\n")) +
                 QStringLiteral("\r\n"))
                    .toUtf8());
        return file;
    }

    // A row of the template's columns: level, branch, accounting code,
    // related code, entity type, entity, NIT, account, account type and the
    // rest empty but the payment means.
    static QString row(const QVariant& cont, const QVariant& ccos, const QVariant& enti, const QString& cuenta,
                       const QString& tipCuen = QStringLiteral("AHR"), const QString& cargo = {})
    {
        // Sixteen fields in the order of the template's heads, as many as the tests assert; a
        // column added to the template needs a field here too. The account is the 8th, its type
        // the 9th and `cargo` the 11th.
        return QStringList{QStringLiteral("S"),
                           QStringLiteral("01"),
                           cont.toString(),
                           ccos.toString(),
                           QString(),
                           enti.toString(),
                           QString(),
                           cuenta,
                           tipCuen,
                           QString(),
                           cargo,
                           QStringLiteral("AC"),
                           QString(),
                           QString(),
                           QString(),
                           QString()}
            .join(QLatin1Char(';'));
    }

    int imported(OtherWriter& db) const
    {
        // Test accounts begin with "IMP-" so that the demo company's own records stay out of the
        // count.
        return db.value(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN LIKE 'IMP-%'"))
            .toInt();
    }

    // The lines of the preview: row number -> state.
    static QHash<int, QString> statesIn(QWidget* dialog)
    {
        // Must run while the dialog is open, inside its handler. A missing table gives an empty
        // result, which no test here expects.
        QHash<int, QString> out;
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("TblImportar"));
        if (!table)
            return out;
        const QAbstractItemModel* m = table->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.insert(m->index(r, 0).data().toInt(), m->index(r, 1).data().toString());
        return out;
    }
};

// Ten rows go in, seven of them with one fault each and three good. The handler looks at the
// preview and presses its button; the checks afterwards compare what was shown, what was stored
// and what the grid holds.
TEST_P(Import, thePreviewShowsExactlyTheRefusedRowsAndTheRestLandsTogether)
{
    ASSERT_TRUE(load());
    const QStringList heads = savedTemplateHeads();
    // Stops here if the template changed shape, since row() would put its values under the wrong
    // heads.
    ASSERT_EQ(heads.size(), 16) << heads.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(heads.front(), QStringLiteral("Tipo Encabezado"));
    auto db = other();
    ASSERT_TRUE(db->error().isEmpty()) << db->error().toStdString();
    // The codes come from the demo data instead of being fixed, so the good rows are valid on
    // either backend.
    const QVariant cont =
        db->value(QStringLiteral("SELECT MIN(COD_CONT) FROM NM_NCCON WHERE COD_EMPR = 1 AND CAM_RELA = 'COD_CCOS'"));
    const QVariant ccos = db->value(QStringLiteral("SELECT MIN(cod_ccos) FROM gn_ccost WHERE cod_empr = 1"));
    const QVariant bank = db->value(
        QStringLiteral("SELECT MIN(COD_ENTI) FROM NM_ENTID WHERE COD_EMPR = 1 AND COD_SUCU = 0 AND TIP_ENTI = 'BAN'"));
    // A null would turn into an empty field and make the good rows fail for the wrong reason.
    ASSERT_FALSE(cont.isNull() || ccos.isNull() || bank.isNull()) << "the demo company has them";

    // The number after each row is its line in the file, counting the heads as 1. Row 9 repeats
    // the key of row 2 with another `cargo`, so a repeated record is refused even if its other
    // values differ, while the first one stays accepted.
    const QString file = filled(heads, {
                                           row(cont, ccos, bank, QStringLiteral("IMP-1")),        // 2
                                           row(cont, ccos, 32000, QStringLiteral("IMP-2")),       // 3: no such bank
                                           row(32000, ccos, bank, QStringLiteral("IMP-3")),       // 4: no such code
                                           row(cont, 32000, bank, QStringLiteral("IMP-4")),       // 5: not in the list
                                           row(cont, ccos, bank, QString()),                      // 6: no account
                                           row(cont, ccos, bank, QStringLiteral("IMP-6"), "XYZ"), // 7: not a type
                                           row(cont, ccos, QStringLiteral("siete"), "IMP-7"),     // 8: not a number
                                           row(cont, ccos, bank, QStringLiteral("IMP-1"), "AHR", "X"), // 9: again
                                           row(cont, ccos, bank, QStringLiteral("IMP-10")),            // 10
                                           row(cont, ccos, bank, QStringLiteral("IMP-11"), "CRR"),     // 11
                                       });
    ASSERT_FALSE(file.isEmpty());
    // Taken before the import, to measure the growth of the grid.
    const int before = rowsShown();

    QHash<int, QString> shown;
    bool importEnabled = false;
    // Everything is planned ahead because the dialogs open and close inside the trigger below: the
    // file to read, the "Aceptar" for the closing message and the work on the preview. The results
    // go to outer variables, as the dialog's widgets are not to be used after it closes.
    boxes.saveAs(file).answer(QStringLiteral("Aceptar")).inDialog(QStringLiteral("DlgImportar"), [&](QWidget* dialog) {
        shown = statesIn(dialog);
        auto* importar = dialog->findChild<QPushButton*>(QStringLiteral("BtnImportar"));
        // Inside the handler an assertion leaves only the handler; importEnabled then stays false
        // and the test fails below as well.
        ASSERT_NE(importar, nullptr);
        importEnabled = importar->isEnabled();
        // Ten rows less the seven refused leaves rows 2, 10 and 11.
        EXPECT_EQ(importar->text(), QStringLiteral("Importar 3 registros"));
        QTest::mouseClick(importar, Qt::LeftButton);
    });
    trigger(QStringLiteral("ActImportar"));

    QSet<int> refused;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (it.value() == QLatin1String("rechazado"))
            refused.insert(it.key());
    // Compared as an exact set: a good row refused fails the test just as a wrong row let through
    // does.
    EXPECT_EQ(refused, (QSet<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(shown.value(2), QStringLiteral("nuevo"));
    EXPECT_TRUE(importEnabled);
    EXPECT_EQ(imported(*db), 3);
    // One message for the whole import, and no box for the single refused rows.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Se importaron 3 registros.")});
    EXPECT_EQ(rowsShown(), before + 3) << "the grid shows the imported records";
    // No field of the file holds an "A", so the state was filled in on the way to the table.
    EXPECT_EQ(db->value(QStringLiteral("SELECT ACT_ESTA FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = 'IMP-10'"))
                  .toString(),
              QStringLiteral("A"));
}

// The middle one of three rows changes a stored record that somebody else alters after the preview
// was read. Inserting the first row is possible by itself, so the final count shows whether it was
// taken back.
TEST_P(Import, aRefusalByTheDatabaseMidwayLeavesTheTableUnchangedAndThePreviewOpen)
{
    ASSERT_TRUE(load());
    const QStringList heads = savedTemplateHeads();
    ASSERT_EQ(heads.size(), 16);
    auto db = other();
    const QVariant cont =
        db->value(QStringLiteral("SELECT MIN(COD_CONT) FROM NM_NCCON WHERE COD_EMPR = 1 AND CAM_RELA = 'COD_CCOS'"));
    const QVariant ccos = db->value(QStringLiteral("SELECT MIN(cod_ccos) FROM gn_ccost WHERE cod_empr = 1"));
    const QVariant bank = db->value(
        QStringLiteral("SELECT MIN(COD_ENTI) FROM NM_ENTID WHERE COD_EMPR = 1 AND COD_SUCU = 0 AND TIP_ENTI = 'BAN'"));
    // A record of the file's key that is already stored, to be updated.
    ASSERT_EQ(db->run(QStringLiteral("INSERT INTO NM_ECOPR (COD_EMPR, COD_SECC, TIP_ECPR, COD_CCOS, TIP_ENTI, "
                                     "COD_ENTI, NIT_ENTI, COD_CUEN, TIP_CUEN, COD_CONT, MED_PAGO, CAR_GORD) VALUES "
                                     "(1, '01', 'S', :ccos, 'BAN', :enti, 1, 'IMP-5', 'AHR', :cont, 'AC', 'ANTES')"),
                      {{QStringLiteral("ccos"), ccos}, {QStringLiteral("enti"), bank}, {QStringLiteral("cont"), cont}}),
              1)
        << db->error().toStdString();
    // The stored record sits between two new ones on purpose: IMP-1 comes before the refusal and
    // IMP-9 after it. Its `cargo` goes from "ANTES" to "DESPUES", which makes it a change.
    const QString file = filled(heads, {row(cont, ccos, bank, QStringLiteral("IMP-1")),
                                        row(cont, ccos, bank, QStringLiteral("IMP-5"), "AHR", "DESPUES"),
                                        row(cont, ccos, bank, QStringLiteral("IMP-9"))});

    bool stayedOpen = false;
    QString stateOfTheChange;
    boxes.saveAs(file).answer(QStringLiteral("Aceptar")).inDialog(QStringLiteral("DlgImportar"), [&](QWidget* dialog) {
        // Row 3 is the second data row, IMP-5. Read before anything is pressed, so it is the state
        // first offered.
        stateOfTheChange = statesIn(dialog).value(3);
        auto* cambios = dialog->findChild<QComboBox*>(QStringLiteral("CmbCambios"));
        ASSERT_NE(cambios, nullptr);
        // Picks the next choice with the key, as a user would.
        QTest::keyClick(cambios, Qt::Key_Down); // "actualizar"
        auto* importar = dialog->findChild<QPushButton*>(QStringLiteral("BtnImportar"));
        // All three count now: two new records and the one to update.
        EXPECT_EQ(importar->text(), QStringLiteral("Importar 3 registros"));
        // Another user changes the record after the preview was made.
        EXPECT_EQ(db->run(QStringLiteral("UPDATE NM_ECOPR SET CAR_GORD = 'OTRO' WHERE COD_EMPR = 1 AND COD_CUEN = "
                                         "'IMP-5'")),
                  1);
        // Has to come after the other user's update, or there would be no conflict. The click
        // returns once the refusal's message has been answered with the "Aceptar" planned above.
        QTest::mouseClick(importar, Qt::LeftButton);
        // Read at once, while the handler still runs; after the trigger the dialog would be closed
        // in any case.
        stayedOpen = dialog->isVisible();
    });
    trigger(QStringLiteral("ActImportar"));

    EXPECT_EQ(stateOfTheChange, QStringLiteral("cambia un registro"));
    EXPECT_TRUE(stayedOpen);
    // Asserted before front() is used, which needs a text to be there.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().contains(QStringLiteral("Otro usuario modificó")))
        << boxes.texts().front().toStdString();
    // A count of 2 or 3 would mean that IMP-1 or IMP-9 stayed in spite of the refusal.
    EXPECT_EQ(imported(*db), 1) << "only the record stored before";
    // Neither the old "ANTES" nor the file's "DESPUES": the other user's value survives.
    EXPECT_EQ(db->value(QStringLiteral("SELECT CAR_GORD FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = 'IMP-5'"))
                  .toString()
                  .trimmed(),
              QStringLiteral("OTRO"));
}

// The template holds the code lists on a second sheet, and its example row,
// the current record, comes back from an import as a record without changes.
TEST_P(Import, theTemplatesExampleIsTheCurrentRecordAndItsListsAreOnASecondSheet)
{
    ASSERT_TRUE(load());
    ASSERT_EQ(savedTemplateHeads().size(), 16);
    const QString saved = path(QStringLiteral("plantilla.xlsx"));
    // An xlsx is a zip archive whose workbook part names the sheets, so the second sheet can be
    // checked without reading its cells.
    EXPECT_TRUE(zorvik::testing::unzipPart(saved, QStringLiteral("xl/workbook.xml")).contains("name=\"Listas\""));
    const QByteArray texts = zorvik::testing::unzipPart(saved, QStringLiteral("xl/sharedStrings.xml"));
    // Cell texts are kept in the shared strings part, so finding a caption there shows that the
    // lists carry names and not just codes.
    for (const char* listed : {"Corriente", "Transferencia", "Congreso", "Seccional"})
        EXPECT_TRUE(texts.contains(listed)) << listed;

    QHash<int, QString> shown;
    // The template goes back in just as it was saved, with no row added.
    boxes.saveAs(saved).inDialog(QStringLiteral("DlgImportar"), [&](QWidget* dialog) {
        shown = statesIn(dialog);
        // With only an unchanged record in the file there is nothing to import.
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("BtnImportar"))->isEnabled());
    });
    trigger(QStringLiteral("ActImportar"));
    // One entry only: the example is row 2, right under the heads, and the rows of the lists'
    // sheet are not taken for records.
    EXPECT_EQ(shown, (QHash<int, QString>{{2, QStringLiteral("sin cambios")}}));
}

// The grid's own spreadsheet, imported again, changes nothing: its name
// columns agree with their codes and are only compared.
TEST_P(Import, theGridsExportImportsAsItsRecordsWithoutChanges)
{
    ASSERT_TRUE(load());
    const int rows = rowsShown();
    // More than one row, so that the comparison covers more than the current record.
    ASSERT_GT(rows, 1);
    const QString exported = path(QStringLiteral("grilla.xlsx"));
    // Plans the name under which the export is saved; the second saveAs below hands the same file
    // to the import.
    boxes.saveAs(exported);
    click(QStringLiteral("TBtnExportar"));

    QStringList problems;
    QHash<int, QString> shown;
    boxes.saveAs(exported).inDialog(QStringLiteral("DlgImportar"), [&](QWidget* dialog) {
        shown = statesIn(dialog);
        // Column 3 holds what the preview has to say about a row. Collected as text, so a failure
        // prints the complaints themselves.
        const QAbstractItemModel* m = dialog->findChild<QTableView*>(QStringLiteral("TblImportar"))->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (!m->index(r, 3).data().toString().isEmpty())
                problems << m->index(r, 3).data().toString();
    });
    trigger(QStringLiteral("ActImportar"));
    // The map is keyed by row number, so equal sizes mean that each grid row came back as a line
    // of its own.
    EXPECT_EQ(shown.size(), rows);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        EXPECT_EQ(it.value(), QStringLiteral("sin cambios")) << "row " << it.key();
    // Checked apart from the states, because a row may count as unchanged and still carry a
    // remark.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A file of more than a few hundred rows is checked under a progress with
// "Cancelar"; cancelled, nothing is shown or written.
TEST_P(Import, aLargeFileIsCheckedUnderAProgressThatCancels)
{
    ASSERT_TRUE(load());
    const QStringList heads = savedTemplateHeads();
    ASSERT_EQ(heads.size(), 16);
    auto db = other();
    // Two thousand rows are well over the size at which the progress appears. The accounts run
    // from IMP-0 to IMP-1999, so no two rows share one.
    QStringList rows;
    for (int i = 0; i < 2000; ++i)
        rows << row(32000, 1, 1, QStringLiteral("IMP-%1").arg(i));
    const QString file = filled(heads, rows);
    bool progressShown = false;
    boxes.saveAs(file).inDialog(QStringLiteral("DlgProgresoImportar"), [&](QWidget* progress) {
        progressShown = true;
        // Finds the button by its caption, as the user does.
        for (auto* b : progress->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Cancelar"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    bool previewShown = false; // closed again, should the cancel not hold
    // A preview that did open would set the flag from its handler, instead of ending as an
    // unplanned box.
    boxes.inDialog(QStringLiteral("DlgImportar"), [&](QWidget*) { previewShown = true; });
    trigger(QStringLiteral("ActImportar"));
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(previewShown);
    // Cancelling is the user's own choice, so no message follows it.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(imported(*db), 0);
}

// Runs the five tests on each backend and ends their names in SQLite or PostgreSQL instead of 0 or
// 1. The PostgreSQL ones are skipped when no server is set.
INSTANTIATE_TEST_SUITE_P(Backends, Import, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
