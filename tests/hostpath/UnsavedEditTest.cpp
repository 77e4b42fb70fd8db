// A record with typed changes is never dropped or written unasked: closing
// the screen, changing company and unloading the module ask first.
#include "tests/hostpath/HostPath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace hostpath {
namespace {

// These tests follow a pending change through a change of company, the closing of the screen and
// the unloading of the module, on both backends. Each plans the button to press with
// boxes.answer() before the action that asks, then compares boxes.texts() with this question. The
// texts pile up, so boxes.clear() goes before a step that counts them anew. What was stored is
// judged by written(), which unloads and loads the module, so it ends the current screen and may
// itself raise the question.
const QString kQuestion = QStringLiteral("¿Guardar los cambios del registro?");

class UnsavedEdit : public HostPathTest {
protected:
    // The account of the current record changed, as typed on the edit panel.
    void editAccount(const QString& account) const
    {
        // No nbPost follows the typing, so the change stays pending until the test makes the
        // screen ask.
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdit6"), account);
    }

    bool editing() const
    {
        // An enabled save button is taken as the sign of an open edit; without the button the
        // answer is false.
        auto* post = child<QAbstractButton>(QStringLiteral("nbPost"));
        return post && post->isEnabled();
    }

    // Whether the account was written: the module loaded afresh shows it.
    bool written(const QString& account)
    {
        // The unload comes first so that the rows are read from the database and not from what the
        // screen held. With an edit pending it asks, so the answer must be planned before calling
        // this. A failed load gives false too.
        unload();
        return load() && anyRowHolds(account);
    }
};

TEST_P(UnsavedEdit, changingCompanyAsksAndNoDiscardsWhileCancelarStays)
{
    ASSERT_TRUE(load());
    showEditPanel();
    const int rows1 = rowsShown();

    editAccount(QStringLiteral("555-no"));
    boxes.answer(QStringLiteral("No"));
    chooseCompany(2);
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    EXPECT_EQ(companyShown(), 2);
    // The account was edited in company 1, so a row written against the answer would show up
    // there.
    chooseCompany(1);
    EXPECT_EQ(rowsShown(), rows1);
    EXPECT_FALSE(anyRowHolds(QStringLiteral("555-no"))) << "discarded";

    boxes.clear();
    editAccount(QStringLiteral("555-cancelar"));
    boxes.answer(QStringLiteral("Cancelar"));
    chooseCompany(2);
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    EXPECT_EQ(companyShown(), 1) << "the selector goes back";
    EXPECT_TRUE(editing());
    EXPECT_EQ(text(QStringLiteral("DBEdit6")), QStringLiteral("555-cancelar"));

    // Esc on the question is its "Cancelar" too.
    boxes.clear();
    // The edit is still pending after the "Cancelar" before, so the question comes again. No
    // answer is planned for it, which is why it is looked for in unplanned().
    chooseCompany(2);
    EXPECT_EQ(boxes.unplanned(), QStringList{kQuestion});
    boxes.clear();
    EXPECT_EQ(companyShown(), 1);
    EXPECT_TRUE(editing());
    // The edit is still open, so this answers the question that the unload inside written()
    // raises.
    boxes.answer(QStringLiteral("No"));
    EXPECT_FALSE(written(QStringLiteral("555-cancelar")));
}

TEST_P(UnsavedEdit, closingTheScreenAsksForTextNotYetInItsField)
{
    ASSERT_TRUE(load());
    showEditPanel();

    // Cancelar: the window stays with what was typed, Return never pressed.
    click(QStringLiteral("nbEdit"));
    auto* account = child<QLineEdit>(QStringLiteral("DBEdit6"));
    ASSERT_NE(account, nullptr);
    account->setFocus();
    // With everything selected, the keys replace the old account instead of being added to it.
    account->selectAll();
    QTest::keyClicks(account, QStringLiteral("555-tecleado"));
    boxes.answer(QStringLiteral("Cancelar"));
    // QWidget::close() returns false when the window refuses the close event, which is how
    // "Cancelar" shows here.
    EXPECT_FALSE(screen()->close());
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_EQ(account->text(), QStringLiteral("555-tecleado"));

    // No: the window closes and nothing is written.
    boxes.clear();
    boxes.answer(QStringLiteral("No"));
    EXPECT_TRUE(screen()->close());
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    // written() also loads the screen again, which the next part needs because this one was
    // closed.
    EXPECT_FALSE(written(QStringLiteral("555-tecleado")));

    // Sí: written, then the window closes.
    showEditPanel();
    boxes.clear();
    editAccount(QStringLiteral("555-si"));
    boxes.answer(QStringLiteral("Sí"));
    EXPECT_TRUE(screen()->close());
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    EXPECT_TRUE(written(QStringLiteral("555-si")));

    // Without changes it closes unasked.
    boxes.clear();
    // Edit mode with nothing typed does not count as a change.
    click(QStringLiteral("nbEdit"));
    EXPECT_TRUE(screen()->close());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(UnsavedEdit, aRefusedSaveOnClosingKeepsTheScreenOpen)
{
    ASSERT_TRUE(load());
    showEditPanel();
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBEdit11"), QStringLiteral("Emisor pendiente"));
    // Only one field of the new record is filled, so the save is refused for a missing value. The
    // first answer accepts the save and the second closes the refusal.
    boxes.answer(QStringLiteral("Sí")).answer(QStringLiteral("Aceptar"));
    EXPECT_FALSE(screen()->close());
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("no puede ser nulo")))
        << boxes.texts().last().toStdString();
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_TRUE(editing());
    EXPECT_EQ(text(QStringLiteral("DBEdit11")), QStringLiteral("Emisor pendiente"));
    // The refused record is still pending, so the unload asks once more.
    boxes.answer(QStringLiteral("No"));
    unload();
}

TEST_P(UnsavedEdit, unloadingAsksYesOrNoOnlyAndSavesByDefault)
{
    ASSERT_TRUE(load());
    showEditPanel();
    editAccount(QStringLiteral("555-descarga-no"));
    boxes.answer(QStringLiteral("No"));
    EXPECT_FALSE(written(QStringLiteral("555-descarga-no")));
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});

    // There is no "Cancelar" to press: Esc takes the default, "Sí".
    showEditPanel();
    boxes.clear();
    editAccount(QStringLiteral("555-descarga-si"));
    // The button planned is one the box does not have. The box then ends on its default, and the
    // mismatch is noted in unplanned() with the prefix compared below.
    boxes.answer(QStringLiteral("Cancelar"));
    EXPECT_TRUE(written(QStringLiteral("555-descarga-si")));
    EXPECT_EQ(boxes.texts(), QStringList{kQuestion});
    EXPECT_EQ(boxes.unplanned(), QStringList{QStringLiteral("sin botón \"Cancelar\": ") + kQuestion});
    boxes.clear();
}

TEST_P(UnsavedEdit, aRefusedSaveOnUnloadingIsShownAndTheRecordIsLost)
{
    ASSERT_TRUE(load());
    showEditPanel();
    const int rows = rowsShown();
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBEdit11"), QStringLiteral("Emisor perdido"));
    boxes.answer(QStringLiteral("Sí")).answer(QStringLiteral("Aceptar"));
    unload();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().first(), kQuestion);
    const QString refusal = boxes.texts().last();
    EXPECT_TRUE(refusal.contains(QStringLiteral("no puede ser nulo"))) << refusal.toStdString();
    // The unload goes on in spite of the refusal, so the message must also say that the data are
    // lost.
    EXPECT_TRUE(refusal.contains(QStringLiteral("se pierden"))) << refusal.toStdString();
    EXPECT_EQ(screen(), nullptr) << "the unload went on";
    ASSERT_TRUE(load());
    // The same count as before the insert shows that nothing of the refused record was stored.
    EXPECT_EQ(rowsShown(), rows);
}

TEST_P(UnsavedEdit, unattendedTheCompanyDoesNotChangeAndSaysSo)
{
    const QByteArray previous = qgetenv("ZORVIK_MENSAJES");
    // The variable is set around load() only, and the checks below expect the mode to last beyond
    // it. The ASSERT on `loaded` waits until afterwards, since it would leave the test at once.
    qputenv("ZORVIK_MENSAJES", "consola");
    const bool loaded = load();
    qputenv("ZORVIK_MENSAJES", previous);
    ASSERT_TRUE(loaded);
    showEditPanel();
    editAccount(QStringLiteral("555-consola"));
    // The capture spans the change of company alone, so the texts found in it come from that step.
    testing::internal::CaptureStderr();
    chooseCompany(2);
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(boxes.texts().isEmpty()) << "no box waits for anyone";
    EXPECT_EQ(companyShown(), 1);
    EXPECT_TRUE(editing());
    EXPECT_TRUE(printed.contains(kQuestion)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("La empresa 2 no se abrió"))) << printed.toStdString();
    // Unattended, the unload takes its default and saves the record.
    EXPECT_TRUE(written(QStringLiteral("555-consola")));
}

INSTANTIATE_TEST_SUITE_P(Backends, UnsavedEdit, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
