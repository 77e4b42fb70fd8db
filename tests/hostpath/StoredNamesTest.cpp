// The names beside the codes are the ones stored, also when another
// program adds or renames a code after the screen read its list: a code
// typed that the list read before does not hold, "Refrescar", and a lookup
// closed.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/LookupPick.h"
#include "tests/hostpath/OtherWriter.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>

namespace hostpath {
namespace {

const QString kRenamedClass = QStringLiteral("Nómina Mensual Ordinaria");

class StoredNames : public HostPathTest {
protected:
    // The screen on the record of accounting code 10, whose related code is
    // payroll class 1; another program connected to the same database.
    void openOnPayrollClassRecord()
    {
        ASSERT_TRUE(load());
        showEditPanel();
        for (int row = 1; row < rowsShown() && text(QStringLiteral("DBECodCont")) != QStringLiteral("10"); ++row)
            click(QStringLiteral("nbNext"));
        ASSERT_EQ(text(QStringLiteral("DBECodCont")), QStringLiteral("10"));
        ASSERT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), QStringLiteral("Nómina Mensual"));
        other_ = std::make_unique<OtherWriter>(
            isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
        ASSERT_TRUE(other_->error().isEmpty()) << other_->error().toStdString();
    }
    void otherRuns(const QString& statement, const QVariantMap& values = {})
    {
        ASSERT_EQ(other_->run(statement, values), 1) << other_->error().toStdString();
    }
    void renameClassOne()
    {
        otherRuns(QStringLiteral("UPDATE nm_tnomi SET nom_tnom = :n WHERE cod_empr = 1 AND cod_tnom = 1"),
                  {{QStringLiteral("n"), kRenamedClass}});
    }
    bool gridShows(const QString& name) const { return anyRowShows(gridTexts(), name); }
    // Opens the lookup of `button` and leaves it with "Cancelar".
    void cancelLookup(const QString& button)
    {
        bool shown = false;
        boxes.inDialog(QStringLiteral("Captura"), [&shown](QWidget* dialog) {
            shown = true;
            auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("BitBtn2"));
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        click(button);
        EXPECT_TRUE(shown) << button.toStdString();
    }

    std::unique_ptr<OtherWriter> other_;
};

TEST_P(StoredNames, aPayrollClassAddedAfterTheListWasReadIsNamedWhenTyped)
{
    openOnPayrollClassRecord();
    otherRuns(QStringLiteral("INSERT INTO nm_tnomi (cod_empr, cod_tnom, nom_tnom) VALUES (1, 77, :n)"),
              {{QStringLiteral("n"), QStringLiteral("Nómina de Vacaciones")}});
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBECodCont"), QStringLiteral("10"));
    type(QStringLiteral("DBECamRela"), QStringLiteral("77"));
    EXPECT_EQ(text(QStringLiteral("DBECamRela")), QStringLiteral("77"));
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), QStringLiteral("Nómina de Vacaciones"));
    // A code that is in no list shows no name, and the one added still shows.
    type(QStringLiteral("DBECamRela"), QStringLiteral("78"));
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), QString());
    type(QStringLiteral("DBECamRela"), QStringLiteral("77"));
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), QStringLiteral("Nómina de Vacaciones"));
    click(QStringLiteral("nbCancel")); // the new record is not kept
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(StoredNames, aRenamedPayrollClassShowsItsNewNameAfterRefrescar)
{
    openOnPayrollClassRecord();
    renameClassOne();
    click(QStringLiteral("nbRefresh"));
    EXPECT_EQ(text(QStringLiteral("DBECodCont")), QStringLiteral("10")) << "the record stays";
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbCamRela")), kRenamedClass);
    EXPECT_TRUE(gridShows(kRenamedClass));
    EXPECT_FALSE(gridShows(QStringLiteral("Nómina Mensual")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(StoredNames, namesRenamedShowAnewOnceTheirLookupCloses)
{
    openOnPayrollClassRecord();
    const QString bank = text(QStringLiteral("DBEdit5"));
    ASSERT_FALSE(bank.isEmpty());
    ASSERT_TRUE(gridShows(bank));
    const QString renamedBank = bank + QStringLiteral(" Renombrado");
    const QString codEnti = text(QStringLiteral("DBEdtCodEnti"));
    renameClassOne();
    click(QStringLiteral("nbInsert"));
    type(QStringLiteral("DBECodCont"), QStringLiteral("10"));
    ASSERT_FALSE(gridShows(kRenamedClass)) << "the records were named before the change";
    cancelLookup(QStringLiteral("ZPFCamRela"));
    EXPECT_TRUE(gridShows(kRenamedClass));

    otherRuns(QStringLiteral("UPDATE NM_ENTID SET NOM_ENTI = :n WHERE COD_EMPR = 1 AND COD_SUCU = 0 AND "
                             "TIP_ENTI = 'BAN' AND COD_ENTI = :c"),
              {{QStringLiteral("n"), renamedBank}, {QStringLiteral("c"), codEnti}});
    ASSERT_FALSE(gridShows(renamedBank));
    cancelLookup(QStringLiteral("ZPFieldCodEnti"));
    EXPECT_TRUE(gridShows(renamedBank));
    click(QStringLiteral("nbCancel")); // the new record is not kept
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredNames, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
