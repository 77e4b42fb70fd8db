// "Historial" as a user works it: the current record's changes, whoever made
// them (the screen, a second user's session, another program's plain SQL),
// newest first with the user, the operation, the field's caption and the
// values with their names; and the company's changes, narrowed by day, user,
// field and the record's key, where a deleted record is found and another
// company's changes never show, exported to a spreadsheet as shown.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"
#include "tests/hostpath/SecondUser.h"
#include "tests/support/XlsxReadBack.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace hostpath {
namespace {

using zorvik::testing::readXlsx;
using zorvik::testing::XlsxSheetRead;

// Drives the two history windows after making changes from several sources, and checks what their
// grids show. Each test edits through the screen, writes more changes through OtherWriter's own
// connection, opens a window by its action and reads the grid as lists of cell texts. These values
// index those lists, so they must keep the order of the grid's columns. The order of the writes
// matters as well, because the expected rows are the writes in reverse. The second test also
// carries its last query result on into the checks of the export and the printout.
enum Col { Fecha, Usuario, Operacion, Registro, Campo, Antes, Despues };

class HistoryView : public HostPathTest {
protected:
    // Null on PostgreSQL, which has no file to open; on SQLite it is the database in the test's
    // own data directory.
    QString demoFile() const
    {
        return isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite"));
    }
    // Who another program's plain SQL is recorded as.
    QString otherProgram() const
    {
        return isPostgres() ? qEnvironmentVariable("ZORVIK_PG_USER") : QStringLiteral("(otro programa)");
    }

    // Looks under the current screen, so after a second load it finds the new screen's window. A
    // dialog that exists but is hidden counts as absent, which is how the test sees that Esc
    // closed it.
    QWidget* window(const QString& name) const
    {
        QWidget* s = screen();
        QWidget* w = s ? s->findChild<QDialog*>(name) : nullptr;
        return w && w->isVisible() ? w : nullptr;
    }
    // The rows the window's grid shows, each a list of its cell texts.
    static QList<QStringList> rowsOf(QWidget* w)
    {
        // A window without the grid gives an empty list, the same as a grid without rows, so
        // callers that need rows assert that there are some.
        QList<QStringList> rows;
        auto* view = w->findChild<QTableView*>(QStringLiteral("GrdHistorial"));
        if (!view)
            return rows;
        QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            rows << cells;
        }
        return rows;
    }
    static QString dump(const QList<QStringList>& rows)
    {
        QStringList lines;
        for (const QStringList& r : rows)
            lines << r.join(QStringLiteral(" | "));
        return lines.join(QLatin1Char('\n'));
    }
    // The assertion leaves this helper and not the calling test, which runs on after the failure
    // is recorded. Events are processed after the click so that queued work is done before a
    // caller reads the grid.
    static void press(QWidget* w, const QString& button)
    {
        auto* b = w->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        b->click();
        QApplication::processEvents();
    }
    // The company window after a query with its filters set by `set`.
    QList<QStringList> query(QWidget* w, const std::function<void(QWidget*)>& set)
    {
        set(w);
        // The filters a call doesn't touch keep their values from the query before, so a caller
        // that wants a fresh start resets them first.
        press(w, QStringLiteral("BtnConsultar"));
        return rowsOf(w);
    }
    static void setText(QWidget* w, const QString& edit, const QString& text)
    {
        auto* e = w->findChild<QLineEdit*>(edit);
        ASSERT_NE(e, nullptr) << edit.toStdString();
        e->setText(text);
    }
    static void setDays(QWidget* w, const QDate& from, const QDate& to)
    {
        w->findChild<QDateEdit*>(QStringLiteral("DtpDesde"))->setDate(from);
        w->findChild<QDateEdit*>(QStringLiteral("DtpHasta"))->setDate(to);
    }
    static void setField(QWidget* w, const QString& caption)
    {
        auto* c = w->findChild<QComboBox*>(QStringLiteral("CmbCampo"));
        ASSERT_NE(c, nullptr);
        // findText matches the whole caption and its case, and gives -1 when there is none;
        // setting that index would clear the choice instead of picking a field.
        const int at = c->findText(caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        c->setCurrentIndex(at);
    }
    // Needs the edit panel open on the record to change. It also takes any message box recorded so
    // far as a failure, so earlier messages must have been cleared.
    void editCargo(const QString& cargo)
    {
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), cargo);
        click(QStringLiteral("nbPost"));
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(HistoryView, theRecordsChangesShowNewestFirstWithEveryWritersUserAndTheNames)
{
    const SignIn first = standardSignIn();
    ASSERT_TRUE(load(first));
    showEditPanel();
    const QString account = text(QStringLiteral("DBEdit6")).trimmed();
    OtherWriter other(demoFile());
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    const QVariantMap byAccount{{QStringLiteral("c"), account}};
    // The account must name exactly one record, or the identity read next could belong to another
    // one.
    ASSERT_EQ(
        other.value(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"), byAccount)
            .toInt(),
        1);
    // The identity is read before the account is changed, and the later updates go by it, so they
    // reach the same record whatever its key is.
    const QVariant id =
        other.value(QStringLiteral("SELECT IDE_ECPR FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"), byAccount);

    editCargo(QStringLiteral("Tesorero"));
    // Another program names a PILA operator: its name is the third party's.
    const QVariant terc = other.value(QStringLiteral("SELECT MAX(COD_TERC) FROM GN_TERCE WHERE COD_EMPR = 1"));
    // MAX over no rows still returns one row holding NULL, so a valid result isn't enough.
    ASSERT_TRUE(terc.isValid() && !terc.isNull());
    // Each part is trimmed, then the whole: with an empty APE_TERC, "Operador" plus the joining
    // space comes out as "Operador".
    const QString tercName =
        (other
             .value(QStringLiteral("SELECT NOM_TERC FROM GN_TERCE WHERE COD_EMPR = 1 AND COD_TERC = :t"),
                    {{QStringLiteral("t"), terc}})
             .toString()
             .trimmed() +
         QLatin1Char(' ') +
         other
             .value(QStringLiteral("SELECT APE_TERC FROM GN_TERCE WHERE COD_EMPR = 1 AND COD_TERC = :t"),
                    {{QStringLiteral("t"), terc}})
             .toString()
             .trimmed())
            .trimmed();
    ASSERT_EQ(other.run(QStringLiteral("UPDATE NM_ECOPR SET COD_PILA = :t WHERE IDE_ECPR = :i"),
                        {{QStringLiteral("t"), terc}, {QStringLiteral("i"), id}}),
              1)
        << other.error().toStdString();

    // A second user in a session of his own.
    const SignIn second = carlos(isPostgres());
    ASSERT_TRUE(load(second));
    showEditPanel();
    // The second user's edit has to land on the record the first one changed, or the rows expected
    // below would be spread over two histories.
    ASSERT_EQ(text(QStringLiteral("DBEdit6")).trimmed(), account) << "the same record comes first";
    editCargo(QStringLiteral("Pagador"));
    // The record's key changes by plain SQL: the record is still the same.
    // A bar and a backslash in the key are its own characters, not its joints.
    const QString newAccount = account + QStringLiteral("|9\\");
    ASSERT_EQ(other.run(QStringLiteral("UPDATE NM_ECOPR SET COD_CUEN = :n WHERE IDE_ECPR = :i"),
                        {{QStringLiteral("n"), newAccount}, {QStringLiteral("i"), id}}),
              1)
        << other.error().toStdString();

    trigger(QStringLiteral("actHistorial"));
    QWidget* w = window(QStringLiteral("FrmHistorialRegistro"));
    ASSERT_NE(w, nullptr);
    const QList<QStringList> rows = rowsOf(w);
    SCOPED_TRACE(dump(rows).toStdString());
    struct Expected {
        QString user, operation, field, before, after;
    };
    // The four writes in reverse: the new account, Pagador, the PILA operator, Tesorero. A null
    // `before` means the value isn't checked, as it comes from the data the test started with.
    const Expected expected[] = {
        {otherProgram(), QStringLiteral("Modificación"), QStringLiteral("Nro. Cuenta"), account, newAccount},
        {second.user, QStringLiteral("Modificación"), QStringLiteral("Cargo Ordenador"), QStringLiteral("Tesorero"),
         QStringLiteral("Pagador")},
        {otherProgram(), QStringLiteral("Modificación"), QStringLiteral("Cod. PILA"), QString(),
         terc.toString() + QStringLiteral(" - ") + tercName},
        {first.user, QStringLiteral("Modificación"), QStringLiteral("Cargo Ordenador"), QString(),
         QStringLiteral("Tesorero")},
    };
    // More rows are allowed, since the record may have older changes; only the newest four are
    // compared.
    ASSERT_GE(rows.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const QStringList& r = rows[qsizetype(i)];
        // User names are compared without regard to case.
        EXPECT_EQ(r[Usuario].toUpper(), expected[i].user.toUpper());
        EXPECT_EQ(r[Operacion], expected[i].operation);
        EXPECT_EQ(r[Campo], expected[i].field);
        // isNull and not isEmpty: an empty but non-null text would still be compared, as a claim
        // that the field was blank.
        if (!expected[i].before.isNull()) {
            EXPECT_EQ(r[Antes], expected[i].before);
        }
        EXPECT_EQ(r[Despues], expected[i].after);
        EXPECT_FALSE(r[Fecha].isEmpty());
    }
    // The key change names the record by its key before and after.
    EXPECT_TRUE(rows[0][Registro].contains(newAccount)) << rows[0][Registro].toStdString();
    EXPECT_TRUE(rows[1][Registro].contains(account)) << rows[1][Registro].toStdString();
    // Esc closes the window.
    QTest::keyClick(w->findChild<QTableView*>(QStringLiteral("GrdHistorial")), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(window(QStringLiteral("FrmHistorialRegistro")), nullptr);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(HistoryView, theCompanysChangesFilterByDayUserFieldAndKeyAndExportAsShown)
{
    const SignIn first = standardSignIn();
    ASSERT_TRUE(load(first));
    showEditPanel();
    editCargo(QStringLiteral("Tesorero"));
    // On PostgreSQL the other program signs in as another role than the screen's.
    const SignIn role = isPostgres() ? carlos(true) : SignIn{};
    const QString writer = isPostgres() ? role.user : otherProgram();
    OtherWriter other(demoFile(), role.user, role.password);
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    // Another program deletes a record of the company and changes one of company 2.
    const QString gone =
        other.value(QStringLiteral("SELECT MAX(COD_CUEN) FROM NM_ECOPR WHERE COD_EMPR = 1")).toString().trimmed();
    // A company without records gives NULL here, which reads as an empty text; the filter by key
    // would then prove nothing.
    ASSERT_FALSE(gone.isEmpty());
    ASSERT_GE(other.run(QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                        {{QStringLiteral("c"), gone}}),
              1)
        << other.error().toStdString();
    // Made after the deletion on purpose, so that the latest change in the table belongs to the
    // other company.
    ASSERT_GE(other.run(QStringLiteral("UPDATE NM_ECOPR SET CAR_GORD = 'Ajena' WHERE COD_EMPR = 2")), 1)
        << other.error().toStdString();

    trigger(QStringLiteral("actHistorialEmpresa"));
    QWidget* w = window(QStringLiteral("FrmHistorialEmpresa"));
    ASSERT_NE(w, nullptr);
    // Read before any query is pressed: the window lists changes as soon as it opens.
    const QList<QStringList> all = rowsOf(w);
    SCOPED_TRACE(dump(all).toStdString());
    ASSERT_FALSE(all.isEmpty());
    for (const QStringList& r : all)
        EXPECT_NE(r[Despues], QStringLiteral("Ajena")) << "company 2's change";
    // Company 2's update is later than the deletion, so a deletion on top confirms the company
    // filter together with the order.
    EXPECT_EQ(all.front()[Operacion], QStringLiteral("Eliminación")) << "the newest first";

    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        std::function<void(QWidget*)> set;
        // Left empty in the two day cases, which expect no row to call it on.
        std::function<bool(const QStringList&)> every; // what each row shows
        bool some;                                     // whether rows are expected
    };
    // The day cases take the days on either side of today, while the changes were made today, so a
    // period off by one day at either end would let rows through.
    const Case cases[] = {
        {"the user", [&](QWidget* x) { setText(x, QStringLiteral("EdtUsuario"), first.user); },
         [&](const QStringList& r) { return r[Usuario].compare(first.user, Qt::CaseInsensitive) == 0; }, true},
        {"another program", [&](QWidget* x) { setText(x, QStringLiteral("EdtUsuario"), otherProgram()); },
         [&](const QStringList& r) { return r[Usuario].compare(otherProgram(), Qt::CaseInsensitive) == 0; }, true},
        {"the field", [&](QWidget* x) { setField(x, QStringLiteral("Cargo Ordenador")); },
         [&](const QStringList& r) { return r[Campo] == QStringLiteral("Cargo Ordenador"); }, true},
        {"the deleted record's key", [&](QWidget* x) { setText(x, QStringLiteral("EdtRegistro"), gone); },
         [&](const QStringList& r) { return r[Registro].contains(gone); }, true},
        {"yesterday", [&](QWidget* x) { setDays(x, today.addDays(-1), today.addDays(-1)); }, {}, false},
        {"tomorrow", [&](QWidget* x) { setDays(x, today.addDays(1), today.addDays(1)); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the whole of today.
        setDays(w, today, today);
        // Filters stay in the window between queries, so without these resets a case would also be
        // narrowed by the one before it.
        setText(w, QStringLiteral("EdtUsuario"), QString());
        setText(w, QStringLiteral("EdtRegistro"), QString());
        setField(w, QStringLiteral("Todos"));
        const QList<QStringList> rows = query(w, c.set);
        SCOPED_TRACE(dump(rows).toStdString());
        // Checked both ways: rows that are missing and rows that shouldn't be there each fail the
        // case.
        EXPECT_EQ(!rows.isEmpty(), c.some);
        for (const QStringList& r : rows)
            EXPECT_TRUE(c.every(r)) << r.join(QStringLiteral(" | ")).toStdString();
    }
    // The deleted record is found with its last values, its key typed and
    // Enter pressed in the box.
    setDays(w, today, today);
    // Setting the days back is enough before this query, as the last case changed nothing else
    // after its reset.
    auto* key = w->findChild<QLineEdit*>(QStringLiteral("EdtRegistro"));
    ASSERT_NE(key, nullptr);
    key->clear();
    // The box takes the focus first, as it would when a user types in it; Enter then runs the
    // query without the button.
    key->setFocus();
    QTest::keyClicks(key, gone);
    QTest::keyClick(key, Qt::Key_Return);
    QApplication::processEvents();
    const QList<QStringList> deleted = rowsOf(w);
    ASSERT_FALSE(deleted.isEmpty());
    for (const QStringList& r : deleted)
        EXPECT_TRUE(r[Registro].contains(gone)) << r.join(QStringLiteral(" | ")).toStdString();
    // The deletion appears field by field, with the last value under Antes, so one of its rows
    // must carry the account's caption and the deleted key.
    bool accountGone = false;
    for (const QStringList& r : deleted)
        accountGone = accountGone || (r[Operacion] == QStringLiteral("Eliminación") &&
                                      r[Campo] == QStringLiteral("Nro. Cuenta") && r[Antes] == gone);
    EXPECT_TRUE(accountGone) << dump(deleted).toStdString();

    // The export holds the heads and what the window shows, cell by cell.
    const QString path = QDir(dataDirectory()).filePath(QStringLiteral("historial.xlsx"));
    // The path is set before the button is pressed, so that it is ready when the export asks where
    // to save.
    boxes.saveAs(path);
    press(w, QStringLiteral("BtnExportar"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    const XlsxSheetRead sheet = readXlsx(path);
    // One row more than the grid, for the heads: 8 changes shown make 9 rows in the sheet.
    ASSERT_EQ(qsizetype(sheet.rows.size()), deleted.size() + 1);
    auto* view = w->findChild<QTableView*>(QStringLiteral("GrdHistorial"));
    // Sheet row 0 holds the heads. A cell absent from the sheet counts as empty text, here and in
    // the loop below.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        EXPECT_EQ(sheet.cell(0, c) ? sheet.cell(0, c)->value : QString(),
                  view->model()->headerData(c, Qt::Horizontal).toString());
    for (qsizetype r = 0; r < deleted.size(); ++r)
        for (qsizetype c = 0; c < deleted[r].size(); ++c) {
            // Shifted by one past the heads: grid row 0 is sheet row 1.
            const zorvik::testing::XlsxCell* cell = sheet.cell(int(r + 1), int(c));
            EXPECT_EQ(cell ? cell->value : QString(), deleted[r][c]) << "row " << r << " column " << c;
        }

    // The printout holds the rows shown.
    press(w, QStringLiteral("BtnImprimir"));
    QMainWindow* preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    const QString printed =
        previewText(preview, QDir(dataDirectory()).filePath(QStringLiteral("historial.txt")), QStringLiteral("Texto"));
    // The failure message is cut to 2000 characters, as a printout can be long.
    EXPECT_TRUE(printed.contains(gone)) << printed.left(2000).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Nro. Cuenta"))) << printed.left(2000).toStdString();
    preview->close();

    // A period that ends before it begins is refused in Spanish.
    boxes.answer(QStringLiteral("Aceptar"));
    // From today to yesterday. The rows returned are ignored, because the refusal shows in the
    // message box; exactly one is expected, which also relies on no message having come up earlier
    // in the test.
    query(w, [&](QWidget* x) { setDays(x, today, today.addDays(-1)); });
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().front().contains(QStringLiteral("«Hasta»"))) << boxes.texts().front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryView, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
