// The line of the comparison that says what another user changed in the
// record: each field by its label with the value read and the value stored,
// who saved it where the write stamped the record, and nothing of the audit
// fields or the record's identity.
#include "components/MemDataSet.h"
#include "controls/ConflictForm.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace zorvik;

namespace {

// Two fixed stamps, so that the expected texts depend on no clock: the record is read with the
// first, and the second marks a later save by someone else.
const QDateTime kRead(QDate(2024, 2, 5), QTime(8, 15, 30));
const QDateTime kStamped(QDate(2027, 1, 2), QTime(10, 0));

// One record in edit, read as ANA saved it.
struct Record {
    MemDataSet ds{nullptr, QStringLiteral("QryCuentas")};
    Record()
    {
        // The rows of the first test give their values by position, so the order of these calls is
        // also the order of a Row. Moving one puts the values of the cases in the wrong fields.
        ds.addField(QStringLiteral("ACT_USUA"), FieldType::FixedText, 8)->setDisplayLabel(QStringLiteral("Usuario"));
        ds.addField(QStringLiteral("ACT_HORA"), FieldType::DateTime)->setDisplayLabel(QStringLiteral("Fecha"));
        ds.addField(QStringLiteral("COD_CUEN"), FieldType::FixedText, 30)
            ->setDisplayLabel(QStringLiteral("Nro. Cuenta"));
        ds.addField(QStringLiteral("CAR_GORD"), FieldType::FixedText, 16)
            ->setDisplayLabel(QStringLiteral("Cargo Ordenador"));
        ds.addField(QStringLiteral("IDE_ECPR"), FieldType::Integer)->setIdentity(true);
        ds.open();
        // The values are posted before edit() is called, so that the record in edit has them as
        // the values it was read with. They are the left side of each change told, such as
        // 0570-0012-3456 in the first case.
        ds.append();
        set({QStringLiteral("ANA"), kRead, QStringLiteral("0570-0012-3456"), QStringLiteral("Tesorero"), 7});
        ds.post();
        ds.edit();
    }
    // Here called between append() and post(). It needs no more values than the dataset has
    // fields, since the index of a value is also the index of its field.
    void set(const Row& values)
    {
        for (int i = 0; i < values.size(); ++i)
            ds.fields()[i]->setValue(values[i]);
    }
};

TEST(ConflictSummary, namesEachFieldAnotherUserChangedAndWhoSavedIt)
{
    // In the first case user and stamp differ from those read: they stay out of the list of
    // changes, and the name goes into the closing sentence. In the second the stamp is the one
    // read, so nobody is named, and a null text is told as (vacío). A new stamp or another
    // identity with no other change gives an empty text.
    const struct {
        const char* what;
        Row stored;
        QString said;
    } cases[] = {
        {"a new account, stamped",
         {QStringLiteral("CARLOS"), kStamped, QStringLiteral("0570-0012-9999"), QStringLiteral("Tesorero"), 7},
         QStringLiteral("Otro usuario cambió Nro. Cuenta: 0570-0012-3456 → 0570-0012-9999. Lo guardó CARLOS.")},
        {"by a program that does not stamp",
         {QStringLiteral("ANA"), kRead, QStringLiteral("0570-0012-9999"), QString(), 7},
         QStringLiteral("Otro usuario cambió Nro. Cuenta: 0570-0012-3456 → 0570-0012-9999; "
                        "Cargo Ordenador: Tesorero → (vacío).")},
        {"only stamped again",
         {QStringLiteral("CARLOS"), kStamped, QStringLiteral("0570-0012-3456"), QStringLiteral("Tesorero"), 7},
         QString()},
        {"another identity",
         {QStringLiteral("ANA"), kRead, QStringLiteral("0570-0012-3456"), QStringLiteral("Tesorero"), 8},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        EXPECT_EQ(ConflictForm::otherChanges(r.ds, c.stored).toStdString(), c.said.toStdString());
    }
}

} // namespace

namespace {

TEST(ConflictSummary, saysFromTheHistoryWhoChangedWhichFieldsAndWhen)
{
    // The day is passed in, not taken from the clock. A change made on it is told by its time
    // alone, one of another day by its date too: a day back from 3 January gives 02/01/2027.
    const QDate today(2027, 1, 3);
    const QDateTime morning(today, QTime(10, 42, 7));
    const QDateTime later(today, QTime(11, 5));
    const QDateTime yesterday(today.addDays(-1), QTime(17, 30));
    using K = ChangeNote::Kind;
    // In the second case 10:42:07 plus 20 seconds is still 10:42, so the two saves become one
    // phrase, and COD_CUEN, changed in both, is named once. NOM_EXDR is no field of this record
    // and has no label to show, so its own name is written.
    const struct {
        const char* what;
        QList<ChangeNote> history;
        QString said;
    } cases[] = {
        {"one field",
         {{K::Changed, QStringLiteral("CARLOS"), morning, {QStringLiteral("COD_CUEN")}}},
         QStringLiteral("CARLOS cambió Nro. Cuenta a las 10:42.")},
        {"two saves of one user in the same minute read as one",
         {{K::Changed, QStringLiteral("CARLOS"), morning, {QStringLiteral("COD_CUEN")}},
          {K::Changed,
           QStringLiteral("CARLOS"),
           morning.addSecs(20),
           {QStringLiteral("CAR_GORD"), QStringLiteral("COD_CUEN"), QStringLiteral("NOM_EXDR")}}},
         QStringLiteral("CARLOS cambió Nro. Cuenta, Cargo Ordenador y NOM_EXDR a las 10:42.")},
        {"another program, then a user who deleted the record, on another day",
         {{K::Changed, QStringLiteral("(otro programa)"), yesterday, {QStringLiteral("CAR_GORD")}},
          {K::Deleted, QStringLiteral("LUCIA"), later, {}}},
         QStringLiteral("Otro programa cambió Cargo Ordenador el 02/01/2027 a las 17:30; LUCIA borró el registro a "
                        "las 11:05.")},
        {"two users",
         {{K::Changed, QStringLiteral("ANA"), morning, {QStringLiteral("CAR_GORD")}},
          {K::Changed, QStringLiteral("CARLOS"), morning, {QStringLiteral("COD_CUEN")}}},
         QStringLiteral("ANA cambió Cargo Ordenador a las 10:42; CARLOS cambió Nro. Cuenta a las 10:42.")},
        {"no history", {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        EXPECT_EQ(ConflictForm::historyChanges(r.ds, c.history, today).toStdString(), c.said.toStdString());
    }
}

} // namespace
