// A post refused because another user changed or deleted the record since
// the screen read it, resolved as the user does: "Ver cambios" on the box,
// the comparison of the record read, stored now and typed, and the choice
// made there; the other user is a second connection writing the same row
// between the read and the post.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <map>

namespace hostpath {
namespace {

// The opening words of the refusal box. The tests compare with startsWith, so the text after them
// is free to vary.
const QString kRefusal = QStringLiteral("Otro usuario modificó o borró este registro después de que usted lo leyó");
const QString kTyped = QStringLiteral("Tesorero");

// A row of the comparison as the user reads it.
struct Shown {
    // These follow columns 1 to 4 of the table, and column 0 is the field's caption, used as the
    // map key. In changedBy the tests expect "Usted", "Otro usuario", "Ambos", or nothing when the
    // field is unchanged.
    QString read, stored, own, changedBy;
    bool hidden = false;
};

class Conflict : public HostPathTest {
protected:
    // The first record of company 1 in edit, its "Cargo Ordenador" typed
    // over; the other writer connected to the same database.
    void startEditing()
    {
        ASSERT_TRUE(load());
        showEditPanel();
        // The account is the key for the whole test: together with company 1 it picks the row in
        // the statements of the second connection.
        account_ = text(QStringLiteral("DBEdit6"));
        ASSERT_FALSE(account_.isEmpty());
        // On SQLite the writer opens the same demo.sqlite file as the screen. On PostgreSQL it
        // gets an empty path.
        other_ = std::make_unique<OtherWriter>(
            isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
        ASSERT_TRUE(other_->error().isEmpty()) << other_->error().toStdString();
        // Reads through other_, so the writer must exist by now, and runs before any write, so it
        // holds the value the screen also read.
        readCargo_ = stored(QStringLiteral("CAR_GORD"));
        readExpedidor_ = text(QStringLiteral("DBEdit11"));
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), kTyped);
        ASSERT_EQ(state(), QStringLiteral("Modificando"));
    }

    // The other user's write to the record being edited, stamped as theirs.
    void otherSets(const QString& column, const QString& value)
    {
        const int changed = other_->run(
            QStringLiteral("UPDATE NM_ECOPR SET %1 = :v, ACT_USUA = 'CARLOS', ACT_HORA = '2027-01-02 10:00:00.000' "
                           "WHERE COD_EMPR = 1 AND COD_CUEN = :c")
                .arg(column),
            {{QStringLiteral("v"), value}, {QStringLiteral("c"), account_}});
        ASSERT_EQ(changed, 1) << other_->error().toStdString();
    }
    // The same write as CARLOS through the module's server: on SQLite with
    // the session row the server fills for the history, on PostgreSQL as
    // CARLOS's role.
    void carlosSets(const QString& column, const QString& value)
    {
        const QStringList before =
            isPostgres()
                ? QStringList{QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                             "'carlos') THEN CREATE ROLE carlos; END IF; END $$"),
                              QStringLiteral("GRANT zorvik_usuario TO carlos"),
                              QStringLiteral("SET SESSION AUTHORIZATION carlos")}
                : QStringList{QStringLiteral("BEGIN IMMEDIATE"),
                              QStringLiteral("INSERT INTO GN_HISES (UNI_HISE, USU_HISE) VALUES (1, 'CARLOS')")};
        for (const QString& statement : before)
            ASSERT_TRUE(other_->runAsIs(statement)) << other_->error().toStdString();
        otherSets(column, value);
        const QStringList after = isPostgres()
                                      ? QStringList{QStringLiteral("RESET SESSION AUTHORIZATION")}
                                      : QStringList{QStringLiteral("DELETE FROM GN_HISES"), QStringLiteral("COMMIT")};
        for (const QString& statement : after)
            ASSERT_TRUE(other_->runAsIs(statement)) << other_->error().toStdString();
    }
    // The history of changes emptied, as zadmin historial depurar leaves it.
    void purgeHistory()
    {
        for (const char* statement : {"DELETE FROM GN_HISCA", "DELETE FROM GN_HISTO"})
            ASSERT_GE(other_->run(QString::fromLatin1(statement)), 0) << other_->error().toStdString();
    }
    // The time of the newest change the history recorded, as the
    // comparison says it ("HH:mm").
    QString lastChangeTime()
    {
        return other_->value(QStringLiteral("SELECT MAX(HOR_HIST) FROM GN_HISTO")).toString().mid(11, 5);
    }
    // Who the history names for the other writer's plain SQL.
    QString otherWriterName() const
    {
        return isPostgres() ? qEnvironmentVariable("ZORVIK_PG_USER").toUpper() : QStringLiteral("Otro programa");
    }
    void otherDeletes()
    {
        ASSERT_EQ(other_->run(QStringLiteral("DELETE FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                              {{QStringLiteral("c"), account_}}),
                  1)
            << other_->error().toStdString();
    }
    // What the database holds now in `column` of the record (trimmed); an
    // invalid value when the record is not there.
    // `account`: the record's account when it is another than the one read.
    QVariant storedValue(const QString& column, const QString& account = {}) const
    {
        return other_->value(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c").arg(column),
                             {{QStringLiteral("c"), account.isEmpty() ? account_ : account}});
    }
    QString stored(const QString& column, const QString& account = {}) const
    {
        return storedValue(column, account).toString().trimmed();
    }
    int storedCount(const QString& account = {}) const
    {
        return storedValue(QStringLiteral("COUNT(*)"), account).toInt();
    }
    int companyRecords() const
    {
        return other_->value(QStringLiteral("SELECT COUNT(*) FROM NM_ECOPR WHERE COD_EMPR = 1")).toInt();
    }

    // "Ver cambios" on the next box; in the comparison, `button` is pressed
    // after the rows, the heading and a picture are taken.
    void viewChangesAndPress(const QString& button)
    {
        boxes.answer(QStringLiteral("Ver cambios"));
        boxes.inDialog(QStringLiteral("FrmConflicto"), [this, button](QWidget* dialog) {
            heading_ = dialog->findChild<QLabel*>(QStringLiteral("lblConflicto"))->text();
            const auto* changes = dialog->findChild<QLabel*>(QStringLiteral("lblCambiosOtro"));
            otherChanges_ = changes ? changes->text() : QString();
            for (const QAbstractButton* offered : dialog->findChildren<QAbstractButton*>())
                if (!offered->objectName().isEmpty())
                    offered_ << offered->objectName();
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tblCambios"));
            ASSERT_NE(table, nullptr);
            if (const QString dir = qEnvironmentVariable("ZORVIK_PICTURES"); !dir.isEmpty())
                dialog->grab().save(QDir(dir).filePath(QStringLiteral("conflicto-%1.png").arg(button)));
            auto rows = [table] {
                std::map<QString, Shown> out;
                for (int r = 0; r < table->rowCount(); ++r)
                    out[table->item(r, 0)->text()] = {table->item(r, 1)->text(), table->item(r, 2)->text(),
                                                      table->item(r, 3)->text(), table->item(r, 4)->text(),
                                                      table->isRowHidden(r)};
                return out;
            };
            shown_ = rows();
            dialog->findChild<QCheckBox*>(QStringLiteral("chkSoloCambios"))->setChecked(true);
            onlyChanged_ = rows();
            auto* b = dialog->findChild<QAbstractButton*>(button);
            ASSERT_NE(b, nullptr) << button.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        });
    }

    // The state label is how the tests follow the record: "Modificando" in edit, "Adicionando"
    // while inserting and "Consulta" once it is posted.
    QString state() const { return child<QLabel>(QStringLiteral("LblStatusEstado"))->text(); }

    std::unique_ptr<OtherWriter> other_;
    QString account_, readCargo_, readExpedidor_, heading_, otherChanges_;
    QStringList offered_; // the buttons of the comparison
    std::map<QString, Shown> shown_, onlyChanged_;
};

TEST_P(Conflict, theStoredRecordWithTheUsersChangesOnTopIsPostedAfterViewingTheChanges)
{
    startEditing();
    // The setup covers three kinds of change: NOM_EXDR by the other user alone, CAR_GXDR by both,
    // and CAR_GORD by the user alone.
    otherSets(QStringLiteral("NOM_EXDR"), QStringLiteral("Tesorería General"));
    otherSets(QStringLiteral("CAR_GXDR"), QStringLiteral("Contador")); // the field the user changed too
    type(QStringLiteral("DBEdit12"), QStringLiteral("Pagador"));
    viewChangesAndPress(QStringLiteral("btnAplicarCambios"));
    click(QStringLiteral("nbPost"));

    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(kRefusal)) << boxes.texts().first().toStdString();
    EXPECT_EQ(heading_, QStringLiteral("Otro usuario modificó este registro después de que usted lo leyó."));
    const Shown both = shown_[QStringLiteral("Cargo Expedidor")];
    EXPECT_EQ(both.stored, QStringLiteral("Contador"));
    EXPECT_EQ(both.own, QStringLiteral("Pagador"));
    EXPECT_EQ(both.changedBy, QStringLiteral("Ambos"));
    // Changed by the other user alone, so the user's own value is still the one that was read.
    const Shown expedidor = shown_[QStringLiteral("Nombre del Expedidor")];
    EXPECT_EQ(expedidor.read, readExpedidor_);
    EXPECT_EQ(expedidor.stored, QStringLiteral("Tesorería General"));
    EXPECT_EQ(expedidor.own, readExpedidor_);
    EXPECT_EQ(expedidor.changedBy, QStringLiteral("Otro usuario"));
    // Changed by the user alone, so the stored value is still the one that was read.
    const Shown cargo = shown_[QStringLiteral("Cargo Ordenador")];
    EXPECT_EQ(cargo.read, readCargo_);
    EXPECT_EQ(cargo.stored, readCargo_);
    EXPECT_EQ(cargo.own, kTyped);
    EXPECT_EQ(cargo.changedBy, QStringLiteral("Usted"));
    EXPECT_EQ(shown_[QStringLiteral("Nro. Cuenta")].changedBy, QString());
    // Indexing the map adds an empty row for an unknown caption, and that would pass the check for
    // an empty changedBy. Comparing the account shows that the row really came from the table.
    EXPECT_EQ(shown_[QStringLiteral("Nro. Cuenta")].own, account_);
    // Only the fields someone changed stay when the user asks for them.
    for (const auto& [name, row] : onlyChanged_)
        EXPECT_EQ(row.hidden, row.changedBy.isEmpty()) << name.toStdString();

    // Nothing is written yet: the record waits in edit, merged.
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    // The field the other user alone changed now shows the stored value, while the user's own
    // field below keeps what was typed.
    EXPECT_EQ(text(QStringLiteral("DBEdit11")), QStringLiteral("Tesorería General"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), readCargo_);

    // The same post now goes through, because the record in edit is based on the stored version.
    // The box count stays at one.
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(stored(QStringLiteral("NOM_EXDR")), QStringLiteral("Tesorería General"));
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), kTyped);
    EXPECT_EQ(stored(QStringLiteral("CAR_GXDR")), QStringLiteral("Pagador"))
        << "where both changed a field, the user's value stays";
}

// The account is part of the record's key and the field users change most:
// another user's new account is the same record changed, not a record gone.
TEST_P(Conflict, anotherUsersNewAccountIsAChangeAndTheUsersCargoGoesOnTopOfIt)
{
    const QString newAccount = QStringLiteral("0570-0012-9999");
    startEditing();
    const int records = companyRecords();
    carlosSets(QStringLiteral("COD_CUEN"), newAccount);
    const QString at = lastChangeTime();
    viewChangesAndPress(QStringLiteral("btnAplicarCambios"));
    click(QStringLiteral("nbPost"));

    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(kRefusal)) << boxes.texts().first().toStdString();
    EXPECT_EQ(heading_, QStringLiteral("Otro usuario modificó este registro después de que usted lo leyó."));
    // The history follows the record across its new key.
    EXPECT_EQ(otherChanges_, QStringLiteral("CARLOS cambió Nro. Cuenta a las %1.").arg(at));
    EXPECT_FALSE(offered_.contains(QStringLiteral("btnInsertarNuevo"))) << offered_.join(u' ').toStdString();
    const Shown account = shown_[QStringLiteral("Nro. Cuenta")];
    EXPECT_EQ(account.read, account_);
    EXPECT_EQ(account.stored, newAccount);
    EXPECT_EQ(account.changedBy, QStringLiteral("Otro usuario"));
    EXPECT_EQ(shown_[QStringLiteral("Cargo Ordenador")].stored, readCargo_);
    EXPECT_EQ(shown_.count(QStringLiteral("Identidad del registro")), 0u) << "the identity is not the user's to see";
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdit6")), newAccount);
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);

    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(companyRecords(), records) << "one record never becomes two";
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(storedCount(newAccount), 1);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD"), newAccount), kTyped);
}

// Without the history of the change (purged), the comparison says what
// changed from the values, and who saved it from the stamp.
TEST_P(Conflict, aChangeThePurgedHistoryNoLongerHoldsIsToldByItsValues)
{
    const QString newAccount = QStringLiteral("0570-0012-9999");
    startEditing();
    carlosSets(QStringLiteral("COD_CUEN"), newAccount);
    purgeHistory();
    viewChangesAndPress(QStringLiteral("btnSeguirEditando"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(otherChanges_,
              QStringLiteral("Otro usuario cambió Nro. Cuenta: %1 → %2. Lo guardó CARLOS.").arg(account_, newAccount));
    click(QStringLiteral("nbCancel"));
}

// Where both changed the account, the user's stays, on the one record.
TEST_P(Conflict, anAccountBothChangedKeepsTheUsersOnTheOneRecord)
{
    startEditing();
    const int records = companyRecords();
    otherSets(QStringLiteral("COD_CUEN"), QStringLiteral("0570-0012-9999"));
    type(QStringLiteral("DBEdit6"), QStringLiteral("0570-0012-7777"));
    viewChangesAndPress(QStringLiteral("btnAplicarCambios"));
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(shown_[QStringLiteral("Nro. Cuenta")].changedBy, QStringLiteral("Ambos"));
    EXPECT_EQ(text(QStringLiteral("DBEdit6")), QStringLiteral("0570-0012-7777"));

    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(companyRecords(), records);
    EXPECT_EQ(storedCount(QStringLiteral("0570-0012-9999")), 0);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD"), QStringLiteral("0570-0012-7777")), kTyped);
}

TEST_P(Conflict, aRecordChangedAgainAfterTheUserTookItIsRefusedAgain)
{
    startEditing();
    otherSets(QStringLiteral("POS_CINS"), QStringLiteral("26-01-01-101 Primera"));
    // Takes the first change into the record in edit, so the record is up to date until the other
    // user writes again.
    viewChangesAndPress(QStringLiteral("btnAplicarCambios"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdit8")), QStringLiteral("26-01-01-101 Primera"));

    // This write comes after the merge. The post must be checked against the version taken at the
    // merge, not waved through because a conflict was already resolved.
    otherSets(QStringLiteral("POS_CINS"), QStringLiteral("26-01-01-102 Segunda"));
    // This time the box is just closed, without opening the comparison.
    boxes.answer(QStringLiteral("Aceptar"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().last().startsWith(kRefusal)) << boxes.texts().last().toStdString();
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped) << "the typed values stay for another try";
    // The other user's second value survives, so the refused post wrote nothing over it.
    EXPECT_EQ(stored(QStringLiteral("POS_CINS")), QStringLiteral("26-01-01-102 Segunda"));
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), readCargo_);
    // Ends the edit, so the test does not finish with a typed record pending.
    click(QStringLiteral("nbCancel"));
}

TEST_P(Conflict, aDeletedRecordIsOfferedAsANewOneAndInsertedOnlyByThePost)
{
    startEditing();
    otherDeletes();
    const QString at = lastChangeTime();
    const int rows = rowsShown();
    viewChangesAndPress(QStringLiteral("btnInsertarNuevo"));
    click(QStringLiteral("nbPost"));

    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(kRefusal)) << boxes.texts().first().toStdString();
    EXPECT_EQ(heading_, QStringLiteral("Otro usuario borró este registro después de que usted lo leyó."));
    EXPECT_EQ(otherChanges_, QStringLiteral("%1 borró el registro a las %2.").arg(otherWriterName(), at));
    const Shown cargo = shown_[QStringLiteral("Cargo Ordenador")];
    EXPECT_EQ(cargo.stored, QStringLiteral("(borrado)"));
    EXPECT_EQ(cargo.own, kTyped);
    EXPECT_EQ(cargo.changedBy, QStringLiteral("Usted"));

    EXPECT_EQ(state(), QStringLiteral("Adicionando"));
    EXPECT_EQ(rowsShown(), rows) << "the new record takes the gone one's place";
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);
    EXPECT_EQ(text(QStringLiteral("DBEdit6")), account_);
    EXPECT_EQ(storedCount(), 0) << "nothing is written before the post";

    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(state(), QStringLiteral("Consulta"));
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), kTyped);
    EXPECT_EQ(stored(QStringLiteral("NOM_EXDR")), readExpedidor_);
    EXPECT_EQ(stored(QStringLiteral("ACT_ESTA")), QStringLiteral("A"));
}

// A record the screen itself inserted is found again by the identity the
// database gave it, as a record read is.
TEST_P(Conflict, aRecordInsertedOnTheScreenIsFoundAgainAfterAnotherUserChangesItsAccount)
{
    const QString newAccount = QStringLiteral("0570-0012-9999");
    startEditing();
    otherDeletes();
    viewChangesAndPress(QStringLiteral("btnInsertarNuevo"));
    click(QStringLiteral("nbPost"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(storedCount(), 1);
    const int records = companyRecords();

    click(QStringLiteral("nbEdit"));
    type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Contador"));
    otherSets(QStringLiteral("COD_CUEN"), newAccount);
    offered_.clear();
    viewChangesAndPress(QStringLiteral("btnAplicarCambios"));
    click(QStringLiteral("nbPost"));
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(heading_, QStringLiteral("Otro usuario modificó este registro después de que usted lo leyó."));
    EXPECT_EQ(otherChanges_,
              QStringLiteral("%1 cambió Nro. Cuenta a las %2.").arg(otherWriterName(), lastChangeTime()));
    EXPECT_FALSE(offered_.contains(QStringLiteral("btnInsertarNuevo")));

    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 2) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(companyRecords(), records);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD"), newAccount), QStringLiteral("Contador"));
}

TEST_P(Conflict, keepEditingWritesNothingAndLeavesTheUsersRecordAsItWas)
{
    startEditing();
    otherSets(QStringLiteral("NOM_EXDR"), QStringLiteral("Tesorería General"));
    // Queues the third choice, which closes the comparison without merging.
    viewChangesAndPress(QStringLiteral("btnSeguirEditando"));
    click(QStringLiteral("nbPost"));

    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(state(), QStringLiteral("Modificando"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), kTyped);
    // Shows the value first read and not the other user's, which is how the test tells this choice
    // from btnAplicarCambios.
    EXPECT_EQ(text(QStringLiteral("DBEdit11")), readExpedidor_);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), readCargo_);
    EXPECT_EQ(stored(QStringLiteral("NOM_EXDR")), QStringLiteral("Tesorería General"));

    // The record is still the one read: posting it is refused again.
    boxes.answer(QStringLiteral("Aceptar"));
    // The record is still based on the old version, so the same conflict comes up again and the
    // box count goes to two.
    click(QStringLiteral("nbPost"));
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(stored(QStringLiteral("CAR_GORD")), readCargo_);
    click(QStringLiteral("nbCancel"));
}

// Runs each test once per backend, since the refusal must work the same on both, and backendName
// supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Backends, Conflict, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
