// Texts as wide as their fields in characters, as the databases count them,
// also where a character takes two UTF-16 units (an emoji): typed into the
// edit panel and posted, or a stored code picked in the lookup dialog.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/LookupPick.h"
#include "tests/hostpath/OtherWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace hostpath {
namespace {

// A text is typed or picked on the screen, posted, and read back from its column over a second
// connection, so the edit, the post and the database must all agree on the width. The emoji makes
// the difference visible: it is one character to the databases but two units in a QString, so a
// limit counted in units would cut too early. Both tests call connectOtherProgram before anything
// reads or writes through other_, which is null until then.
const QString kEmoji = QStringLiteral("😀");

class CharacterWidths : public HostPathTest {
protected:
    // An ASSERT here returns from this method alone: the failure is recorded, but the calling test
    // runs on.
    void connectOtherProgram()
    {
        other_ = std::make_unique<OtherWriter>(
            isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
        ASSERT_TRUE(other_->error().isEmpty()) << other_->error().toStdString();
    }
    // The column name goes into the SQL text because a name cannot be bound; the account is bound.
    // Trimming drops the blanks a CHAR column is padded with.
    QString storedOf(const QString& column, const QString& account) const
    {
        return other_
            ->value(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c").arg(column),
                    {{QStringLiteral("c"), account}})
            .toString()
            .trimmed();
    }
    // As type() does, one key a character: an emoji comes in one key event,
    // as a keyboard or an input method sends it.
    void typeCharacters(const QString& editName, const QString& text) const
    {
        auto* e = child<QLineEdit>(editName);
        ASSERT_NE(e, nullptr) << editName.toStdString();
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair has to travel in one event, or the edit would receive half
            // characters. In fifteen letters, an emoji and X, i = 15 sends two units, then the two
            // increments take i to 17, the X.
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString noBoxes() const { return boxes.texts().join(QLatin1Char('\n')); }

    std::unique_ptr<OtherWriter> other_;
};

TEST_P(CharacterWidths, typingStopsAtTheFieldsWidthInCharactersAndThePostKeepsEveryOne)
{
    ASSERT_TRUE(load());
    showEditPanel();
    connectOtherProgram();
    const QString account = text(QStringLiteral("DBEdit6"));
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNO");
    // The limit is 16 characters: fifteen letters and an emoji fill it with 17 units, so the X is
    // refused; sixteen emoji take 32 units and the seventeenth is dropped; after sixteen letters
    // the emoji must be dropped whole, with no half of it left.
    const struct {
        const char* what;
        QString typed, kept; // into "Cargo Ordenador", 16 wide
    } cases[] = {
        {"fifteen letters and an emoji", letters + kEmoji + QStringLiteral("X"), letters + kEmoji},
        {"sixteen emoji", kEmoji.repeated(17), kEmoji.repeated(16)},
        {"an emoji that does not fit", letters + QStringLiteral("P") + kEmoji, letters + QStringLiteral("P")},
    };
    // The cases edit the same record one after another; its account is not touched, so storedOf
    // keeps finding it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        click(QStringLiteral("nbEdit"));
        typeCharacters(QStringLiteral("DBEdtCarGord"), c.typed);
        EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), c.kept);
        click(QStringLiteral("nbPost"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << noBoxes().toStdString();
        // An unexpected box counts against its own case and not the ones after it.
        boxes.clear();
        EXPECT_EQ(storedOf(QStringLiteral("CAR_GORD"), account), c.kept);
        EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), c.kept) << "as read back";
    }
}

TEST_P(CharacterWidths, aBranchCodeAsWideAsItsColumnIsPickedAndPosted)
{
    ASSERT_TRUE(load());
    showEditPanel();
    connectOtherProgram();
    // Nine letters and the emoji make 11 units, one more than the column's width in characters.
    const QString branch = QStringLiteral("ABCDEFGHI") + kEmoji; // ten characters, CHAR(10)
    ASSERT_EQ(
        other_->run(QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (1, :c, :n)"),
                    {{QStringLiteral("c"), branch}, {QStringLiteral("n"), QStringLiteral("Seccional Sonriente")}}),
        1)
        << other_->error().toStdString();

    click(QStringLiteral("nbInsert"));
    auto* radio = child(QStringLiteral("DBRdgTipEcpr"));
    ASSERT_NE(radio, nullptr);
    QRadioButton* seccional = nullptr;
    for (QRadioButton* b : radio->findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("Seccional"))
            seccional = b;
    ASSERT_NE(seccional, nullptr);
    QTest::mouseClick(seccional, Qt::LeftButton);

    // The pick is planned before the click that opens the lookup. The flag starts false, so a pick
    // that never ran, or did not find the code, stops the test.
    bool listed = false;
    planLookupPick(boxes, branch, listed);
    click(QStringLiteral("ZPFieldCodSecc"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(text(QStringLiteral("DBEdtCodSecc")), branch);
    EXPECT_EQ(text(QStringLiteral("DBEDtfNmbSecc")), QStringLiteral("Seccional Sonriente"));
    ASSERT_TRUE(boxes.texts().isEmpty()) << noBoxes().toStdString();

    // An account of its own lets storedOf find the new row.
    const QString account = QStringLiteral("777-EMOJI");
    type(QStringLiteral("DBECodCont"), QStringLiteral("10"));
    type(QStringLiteral("DBECamRela"), QStringLiteral("2"));
    type(QStringLiteral("DBEdtCodEnti"), QStringLiteral("1"));
    type(QStringLiteral("DBEdit6"), account);
    auto* accountType = child<QComboBox>(QStringLiteral("DBLookupComboBox1"));
    ASSERT_NE(accountType, nullptr);
    accountType->setFocus();
    QTest::keyClick(accountType, Qt::Key_Down);
    click(QStringLiteral("nbPost"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << noBoxes().toStdString();
    EXPECT_EQ(storedOf(QStringLiteral("COD_SECC"), account), branch);
}

INSTANTIATE_TEST_SUITE_P(Backends, CharacterWidths, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
