// The binding of one control to one field, apart from any widget: when the
// control is told to show the value, when it may write, and that what it
// holds reaches the field before a post (or refuses the post).
#include "controls/FieldDataLink.h"
#include "tests/controls/ControlFixtures.h"

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

// A control that holds one text and counts how often it was shown.
struct Bound {
    // Declared before link, so the dataset and its source outlive the link bound to them.
    Records rec;
    QString held;
    int shown = 0;
    // The first callback shows the value and must cope with a missing field or a closed dataset,
    // where it clears the text. The second writes the held text, and setValue may throw there to
    // refuse it.
    FieldDataLink link{[this] {
                           ++shown;
                           held = link.field() && link.active() ? link.field()->displayText() : QString();
                       },
                       [this](Field& f) { f.setValue(held); }};
    explicit Bound(const char* field)
    {
        link.setDataSource(rec.src.get());
        link.setFieldName(QString::fromLatin1(field));
        // Binding already shows the value, so the count restarts and covers only what a test does.
        shown = 0;
    }
    void type(const QString& text)
    {
        // The order is that of a user typing: the edit starts, the text changes, then the link
        // learns that something is pending. Without setModified() a post would have no reason to
        // ask for the text.
        link.edit();
        held = text;
        link.setModified();
    }
};

TEST(FieldDataLink, showsTheValueWhenTheRecordOrItsOwnFieldChangesOnly)
{
    Bound b("NOMBRE");
    EXPECT_EQ(b.held, QStringLiteral("Uno"));
    b.rec.ds->next();
    EXPECT_EQ(b.held, QStringLiteral("Dos"));
    b.rec.ds->edit();
    // Taken after edit(), so that showings caused by entering the edit are not charged to the
    // change of NUM.
    const int before = b.shown;
    b.rec.field("NUM").setValue(7);
    EXPECT_EQ(b.shown, before) << "another field changed";
    b.rec.field("NOMBRE").setValue(QStringLiteral("Otro"));
    EXPECT_EQ(b.held, QStringLiteral("Otro"));
    b.rec.ds->close();
    EXPECT_TRUE(b.held.isEmpty());
}

TEST(FieldDataLink, mayModifyOnlyAStoredFieldOfAnOpenDatasetUnlessSetReadOnly)
{
    Bound stored("NOMBRE");
    EXPECT_TRUE(stored.link.canModify());
    stored.link.setReadOnly(true);
    EXPECT_FALSE(stored.link.canModify());
    stored.link.setReadOnly(false);
    stored.rec.ds->close();
    EXPECT_FALSE(stored.link.canModify());
    Bound calculated("ETIQUETA");
    EXPECT_FALSE(calculated.link.canModify());
    // An unknown field name does not throw while binding. It leaves the link without a field, and
    // so without leave to modify.
    Bound missing("NO_EXISTE");
    EXPECT_EQ(missing.link.field(), nullptr);
    EXPECT_FALSE(missing.link.canModify());
}

TEST(FieldDataLink, startingTheEditKeepsWhatTheControlHoldsAndThePostWritesIt)
{
    Bound b("NOMBRE");
    b.held = QStringLiteral("Tecleado");
    // The reverse of type(): the change is pending before the edit starts. If edit() showed the
    // field again, "Uno" would overwrite the typed text.
    b.link.setModified();
    b.link.edit();
    EXPECT_EQ(b.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(b.held, QStringLiteral("Tecleado")) << "the edit's announcements do not show the old value";
    EXPECT_TRUE(b.link.isModified());
    b.rec.ds->post();
    EXPECT_EQ(b.rec.field("NOMBRE").asString(), QStringLiteral("Tecleado"));
    EXPECT_FALSE(b.link.isModified());
}

TEST(FieldDataLink, aRefusedValueRefusesThePostAndTheControlShowsTheFieldAgain)
{
    Bound b("NUM");
    b.type(QStringLiteral("x"));
    // "x" cannot become a 16-bit number, so the write callback throws and the post fails with it.
    EXPECT_THROW(b.rec.ds->post(), UserError);
    EXPECT_EQ(b.rec.ds->state(), DataSetState::Edit);
    EXPECT_EQ(b.held, QStringLiteral("1"));
    EXPECT_FALSE(b.link.isModified());
    // The refusal cleared the pending change, so this second post does not try "x" again and keeps
    // NUM at 1.
    EXPECT_NO_THROW(b.rec.ds->post()) << "nothing pending any more";
}

TEST(FieldDataLink, aChangeHeldByAReadOnlyControlIsDroppedNotWritten)
{
    Bound b("NOMBRE");
    b.type(QStringLiteral("Nuevo"));
    // Set after the typing, so a change is already pending when the link loses its right to write.
    // The post must succeed and the control go back to "Uno".
    b.link.setReadOnly(true);
    b.rec.ds->post();
    EXPECT_EQ(b.rec.field("NOMBRE").asString(), QStringLiteral("Uno"));
    EXPECT_EQ(b.held, QStringLiteral("Uno"));
}

} // namespace
