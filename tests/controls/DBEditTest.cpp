/*
 * Checks a text box bound to one field of a dataset, in both directions. Moving the cursor,
 * changing a field or closing the dataset reaches the box through its data source; typing puts the
 * dataset in edit, and the text goes to the field on Enter or when the record is posted. A value
 * the field refuses leaves both field and box with the old one. The tests send key events to a box
 * in a shown window and build a new fixture for each test or table row, so no record state passes
 * between them.
 */
#include "controls/DBEdit.h"
#include "controls/CharacterLimit.h"
#include "controls/Look.h"
#include "tests/controls/ControlFixtures.h"
#include "tests/support/MessageCapture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

struct EditOn {
    Records rec;
    // Declared before the window so that it is destroyed after it: the box, a child of the window,
    // goes while its data source still exists.
    QWidget window;
    DBEdit* edit;
    explicit EditOn(const char* field)
        : edit(new DBEdit(&window, QStringLiteral("DBEdtPrueba")))
    {
        edit->setDataSource(rec.src.get());
        edit->setDataField(QString::fromLatin1(field));
        window.show();
    }
    // As a user: select what the box holds and type over it.
    void typeOver(const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        keys(text);
    }
    // One key event a character, an emoji included.
    void keys(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // An emoji is two UTF-16 units and must travel in one event. For "ab😀x" the lengths
            // are 1, 1, 2 and 1, and the n - 1 added below makes the loop step over the low
            // surrogate.
            const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }
};

} // namespace

TEST(DBEdit, showsTheFieldOfTheCurrentRecordAndFollowsTheCursor)
{
    EditOn t("NOMBRE");
    EXPECT_EQ(t.edit->text(), QStringLiteral("Uno"));
    t.rec.ds->next();
    EXPECT_EQ(t.edit->text(), QStringLiteral("Dos"));
    t.rec.ds->close();
    EXPECT_EQ(t.edit->text(), QString());
    EXPECT_TRUE(t.edit->isReadOnly());
}

TEST(DBEdit, typingStartsTheEditAndThePostTakesWhatWasTyped)
{
    EditOn t("NOMBRE");
    t.typeOver(QStringLiteral("Nuevo"));
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.edit->text(), QStringLiteral("Nuevo")); // the edit's notification kept the typing
    t.rec.ds->post();
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Nuevo"));
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Browse);
}

TEST(DBEdit, enterWritesTheFieldAtOnce)
{
    EditOn t("NUM");
    t.typeOver(QStringLiteral("42"));
    QTest::keyClick(t.edit, Qt::Key_Return);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.rec.field("NUM").asInteger(), 42);
}

// Enter is handled inside a key event, so the refusal comes out as a message. A post called
// directly, as in the next test, throws to its caller instead.
TEST(DBEdit, aLetterInANumberFieldIsRefusedAndTheFieldKeepsItsValue)
{
    MessageCapture messages;
    EditOn t("NUM");
    t.typeOver(QStringLiteral("x"));
    QTest::keyClick(t.edit, Qt::Key_Return);
    ASSERT_EQ(messages.count(MessageKind::Error), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("'x'"))) << messages.texts().first().toStdString();
    EXPECT_EQ(t.rec.field("NUM").asInteger(), 1);
    EXPECT_EQ(t.edit->text(), QStringLiteral("1"));
}

TEST(DBEdit, aRefusedValueRefusesThePostAndKeepsTheEdit)
{
    EditOn t("NOMBRE");
    t.rec.field("NOMBRE").OnValidate = [](Field&, const QVariant& v) {
        if (v.toString().startsWith(QLatin1Char('Z')))
            throw UserError(QStringLiteral("No empieza por Z."));
    };
    t.typeOver(QStringLiteral("Zeta"));
    EXPECT_THROW(t.rec.ds->post(), UserError);
    EXPECT_EQ(t.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(t.rec.field("NOMBRE").asString(), QStringLiteral("Uno"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Uno"));
}

// Widths count characters, as the database does: an emoji takes one place,
// and what does not fit is never half of one.
TEST(DBEdit, typingStopsAtTheWidthOfATextFieldInCharacters)
{
    EditOn t("COD");
    EXPECT_EQ(characterLimit(*t.edit), 3);
    // The two letters and the emoji fill the width of 3 although they are four UTF-16 units, so
    // only the x is left out.
    t.typeOver(QStringLiteral("ab😀x"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("ab😀"));
    t.typeOver(QStringLiteral("abc😀"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("abc"));
    // Typed in the middle of a full box: what was there stays.
    t.edit->setCursorPosition(1);
    t.keys(QStringLiteral("Z"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("abc"));
    t.edit->selectAll();
    // The insert replaces the selection. Of the five emojis three stay, which are six UTF-16 units
    // but three characters.
    t.edit->insert(QStringLiteral("😀😀😀😀😀")); // as a paste
    EXPECT_EQ(t.edit->text(), QStringLiteral("😀😀😀"));
    t.rec.ds->post();
    EXPECT_EQ(t.rec.field("COD").displayText(), QStringLiteral("😀😀😀"));

    t.edit->setDataField(QStringLiteral("NOMBRE"));
    EXPECT_EQ(characterLimit(*t.edit), 20);
    t.edit->setMaxLength(80); // the box's own limit survives the next record
    t.rec.ds->next();
    EXPECT_EQ(characterLimit(*t.edit), 80);
}

TEST(DBEdit, lockedAndOpenLooks)
{
    // The box is read-only when it is locked, when the screen set it so or when its field is
    // calculated. The grey follows the lock alone: the third row is read-only and not grey.
    struct Case {
        const char* field;
        bool setReadOnly;
        bool locked;
        bool readOnly;
        bool grey;
    };
    const Case cases[] = {
        {"NOMBRE", false, true, true, true},     {"NOMBRE", false, false, false, false},
        {"NOMBRE", true, false, true, false},    // the screen's read-only survives unlocking
        {"ETIQUETA", false, false, true, false}, // a calculated field stays read-only when open
        {"ETIQUETA", false, true, true, true},
    };
    for (const Case& c : cases) {
        EditOn t(c.field);
        t.edit->setReadOnly(c.setReadOnly);
        t.edit->setLocked(!c.locked); // from the other look, so that the change shows
        t.edit->setLocked(c.locked);
        SCOPED_TRACE(std::string(c.field) + (c.locked ? " locked" : " open"));
        EXPECT_EQ(t.edit->isReadOnly(), c.readOnly);
        const QColor base = t.edit->palette().color(QPalette::Base);
        EXPECT_EQ(base, c.grey ? QColor(0xE9, 0xE9, 0xE9) : windowColor(t.edit));
        // The same grey as one integer: 233 * 65536 + 233 * 256 + 233 = 15329769. The mask takes
        // off the alpha that rgb() puts in the high byte.
        EXPECT_EQ(base.rgb() & 0xFFFFFF, c.grey ? 15329769u : windowColor(t.edit).rgb() & 0xFFFFFF);
    }
}

TEST(DBEdit, aCalculatedFieldShowsItsValueAndFollowsItsSources)
{
    EditOn t("ETIQUETA");
    EXPECT_EQ(t.edit->text(), QStringLiteral("AHR/Uno"));
    t.rec.ds->edit();
    // Setting the source field is enough: the box shows the new ETIQUETA with the record still in
    // edit, before a post.
    t.rec.field("NOMBRE").setValue(QStringLiteral("Cambio"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("AHR/Cambio"));
}
