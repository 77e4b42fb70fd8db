// Codes kept in double columns (the PILA operator, the entity's tax number)
// are shown and copied with every digit, up to the largest whole number a
// double holds exactly; a larger one is refused.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/LookupPick.h"
#include "tests/hostpath/OtherWriter.h"

#include <QDir>

namespace hostpath {
namespace {

// Both tests type or pick a code into one box of the screen and compare it with what the database
// holds, read through a connection of its own, so a digit lost on either path shows up. SetUp
// loads the screen before it opens that connection, then keeps the account of the record on
// display, and storedPila finds the same record by it afterwards.
const QString kCode = QStringLiteral("1234567890123456");

class ExactNumbers : public HostPathTest {
protected:
    void SetUp() override
    {
        HostPathTest::SetUp();
        ASSERT_TRUE(load());
        showEditPanel();
        other_ = std::make_unique<OtherWriter>(
            isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
        ASSERT_TRUE(other_->error().isEmpty()) << other_->error().toStdString();
        // Taken while the loaded record is still the current one, since storedPila uses it as the
        // key for the rest of the test.
        account_ = text(QStringLiteral("DBEdit6"));
    }
    QVariant storedPila() const
    {
        return other_->value(QStringLiteral("SELECT COD_PILA FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c"),
                             {{QStringLiteral("c"), account_}});
    }

    std::unique_ptr<OtherWriter> other_;
    QString account_;
};

TEST_P(ExactNumbers, aSixteenDigitThirdPartyIsListedAndCopiedExactly)
{
    ASSERT_EQ(other_->run(QStringLiteral("INSERT INTO GN_TERCE (COD_EMPR, COD_TERC, NOM_TERC, APE_TERC) "
                                         "VALUES (1, 1234567890123456, 'Operador', 'Exacto')")),
              1)
        << other_->error().toStdString();
    click(QStringLiteral("nbEdit"));
    // Starts false, so a list that never offers the code fails the check below.
    bool listed = false;
    planLookupPick(boxes, kCode, listed);
    click(QStringLiteral("ZPFieldCodPila"));
    EXPECT_TRUE(listed) << "the list shows the code with every digit";
    EXPECT_EQ(text(QStringLiteral("DBEdtCodPila")), kCode);
    EXPECT_EQ(text(QStringLiteral("DBEdit7")), QStringLiteral("Operador Exacto")) << "the third party exists";
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    // Comparing doubles for equality is sound here: 1234567890123456 is below 2^53, so neither
    // side is rounded.
    EXPECT_EQ(storedPila().toDouble(), 1234567890123456.0);
    EXPECT_EQ(text(QStringLiteral("DBEdtCodPila")), kCode) << "as read back";
}

TEST_P(ExactNumbers, aCodeBeyondTheLargestExactWholeIsRefusedWhenTyped)
{
    const double before = storedPila().toDouble();
    click(QStringLiteral("nbEdit"));
    // This is 2^53 + 1, which no double can hold; unrefused, it would turn into 9007199254740992
    // without notice.
    type(QStringLiteral("DBEdtCodPila"), QStringLiteral("9007199254740993"));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("9007199254740992")))
        << boxes.texts().first().toStdString();
    boxes.clear();
    // The limit itself, 2^53, is accepted, so the bound is inclusive.
    type(QStringLiteral("DBEdtCodPila"), QStringLiteral("9007199254740992"));
    EXPECT_EQ(text(QStringLiteral("DBEdtCodPila")), QStringLiteral("9007199254740992"));
    click(QStringLiteral("nbCancel"));
    EXPECT_EQ(storedPila().toDouble(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExactNumbers, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
