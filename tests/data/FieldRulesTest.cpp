// Rules of single fields: the record's level, the bank entity and the
// accounting code, whichever way the value arrives.
#include "tests/data/DataModuleFixture.h"

using namespace zorvik;
using namespace nmecopr::test;

// Sets single fields on a record in edit state and checks what each new value does to the
// neighbouring fields, the branch control and the messages. The table tests add one row, open it,
// and for each case run edit, seed, set, check and cancel, so that no case inherits values from
// the one before. A refused value shows up as a UserError with an exact text. The last test enters
// text through Application::guarded, where the same refusals end up in messages.
TEST_F(DataModuleTest, levelFillsOrClearsTheBranchAndLocksOrOpensItsControls)
{
    struct Case {
        int company;
        QVariant level;
        QVariant branch; // expected COD_SECC
        bool locked;
    };
    const Case cases[] = {
        {3, QStringLiteral("E"), QStringLiteral("3"), true}, {71, QStringLiteral("E"), QStringLiteral("71"), true},
        {71, QStringLiteral("S"), QVariant(), false},        {71, QVariant(), QVariant(), false},
        {71, QStringLiteral("X"), QVariant(), false},
    };
    addRow({});
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.company << " " << c.level.toString().toStdString());
        // The company must be set before the level, because level E copies it into the branch:
        // company 3 gives "3", company 71 gives "71".
        Application::instance().setTag(c.company);
        dm->QryNmECoPr->edit();
        // Starts from a filled branch, so that an empty one after S, X or null can only come from
        // the level being set.
        dm->QryNmECoPrCOD_SECC->setValue(QStringLiteral("01"));
        // Emptied for each case; otherwise the lock reported for the previous level would satisfy
        // the check below.
        screen.branchLocked.reset();
        dm->QryNmECoPrTIP_ECPR->setValue(c.level);
        ASSERT_TRUE(screen.branchLocked.has_value());
        EXPECT_EQ(*screen.branchLocked, c.locked);
        EXPECT_EQ(dm->QryNmECoPrCOD_SECC->isNull(), c.branch.isNull());
        if (!c.branch.isNull()) {
            EXPECT_EQ(dm->QryNmECoPrCOD_SECC->displayText(), c.branch.toString());
        }
        dm->QryNmECoPr->cancel();
    }
}

// Only a bank (type BAN, branch 0) of the current company is accepted.
TEST_F(DataModuleTest, bankEntityIsCheckedAndFillsTypeAndTaxNumber)
{
    struct Case {
        const char* what;
        QVariant code;
        QVariant tipEnti, nitEnti; // before
        bool accepted;
        QVariant tipAfter, nitAfter;
    };
    const QVariant none;
    const QString ban = QStringLiteral("BAN");
    // Type and tax number are filled only when both are empty: with type XYZ the tax number stays
    // null, and with tax number 1.0 the type stays null. A null code passes and touches neither. A
    // refused code clears both, so BAN and 5.0 become null.
    const Case cases[] = {
        {"bank, type and tax number empty", 7, none, none, true, ban, 860002964.0},
        {"bank, type already set", 7, QStringLiteral("XYZ"), none, true, QStringLiteral("XYZ"), none},
        {"bank, tax number already set", 7, none, 1.0, true, none, 1.0},
        {"null code", none, QStringLiteral("XYZ"), 5.0, true, QStringLiteral("XYZ"), 5.0},
        {"entity that is not a bank", 8, ban, 5.0, false, none, none},
        {"bank of another company", 11, ban, 5.0, false, none, none},
        {"bank of a branch other than 0", 9, ban, 5.0, false, none, none},
        {"no such entity", 99, ban, 5.0, false, none, none},
    };
    addRow({});
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dm->QryNmECoPr->edit();
        // Both neighbours are written before the code, since setting the code looks at whether
        // they are already filled.
        dm->QryNmECoPrTIP_ENTI->setValue(c.tipEnti);
        dm->QryNmECoPrNIT_ENTI->setValue(c.nitEnti);
        if (c.accepted) {
            EXPECT_NO_THROW(dm->QryNmECoPrCOD_ENTI->setValue(c.code));
            EXPECT_EQ(dm->QryNmECoPrCOD_ENTI->value(), c.code);
        } else {
            try {
                dm->QryNmECoPrCOD_ENTI->setValue(c.code);
                ADD_FAILURE() << "accepted";
            } catch (const UserError& e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("La Entidad seleccionada no existe o no es una entidad financiera..."));
            }
            // The row was opened with entity 7, and the refused codes 8, 11, 9 and 99 all differ
            // from it.
            EXPECT_EQ(dm->QryNmECoPrCOD_ENTI->asInteger(), 7) << "keeps its previous value";
        }
        EXPECT_EQ(dm->QryNmECoPrTIP_ENTI->isNull(), c.tipAfter.isNull());
        if (!c.tipAfter.isNull()) {
            EXPECT_EQ(dm->QryNmECoPrTIP_ENTI->displayText(), c.tipAfter.toString());
        }
        EXPECT_EQ(dm->QryNmECoPrNIT_ENTI->value(), c.nitAfter);
        dm->QryNmECoPr->cancel();
    }
}

TEST_F(DataModuleTest, accountingCodeMustExistAsOneOfTheFourKinds)
{
    struct Case {
        QVariant code;
        bool accepted;
    };
    // Null counts as accepted. 999 is unknown, 50 is of a fifth kind and 51 has its kind written
    // in lower case.
    const Case cases[] = {{20, true}, {QVariant(), true}, {999, false}, {50, false}, {51, false}};
    addRow({});
    openRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toString().toStdString());
        dm->QryNmECoPr->edit();
        // 11 differs from the row's own 10, so a refusal that fell back to the stored value
        // instead of the last accepted one would be noticed.
        dm->QryNmECoPrCOD_CONT->setValue(11);
        try {
            dm->QryNmECoPrCOD_CONT->setValue(c.code);
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(dm->QryNmECoPrCOD_CONT->value(), c.code);
        } catch (const UserError& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(e.message(),
                      QStringLiteral("La  Contabilización [") + c.code.toString() + QStringLiteral("] ... No Existe."));
            EXPECT_EQ(dm->QryNmECoPrCOD_CONT->asInteger(), 11);
        }
        dm->QryNmECoPr->cancel();
    }
}

TEST_F(DataModuleTest, refusalsReachTheUserAsMessagesThroughTheOneBoundary)
{
    addRow({});
    openRecords();
    dm->QryNmECoPr->edit();
    // The first refusal must not escape, or the second call would never run; the order of messages
    // follows the order of these two calls.
    Application::guarded([&] { dm->QryNmECoPrCOD_CONT->setAsString(QStringLiteral("777")); });
    Application::guarded([&] { dm->QryNmECoPrCOD_ENTI->setAsString(QStringLiteral("8")); });
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("La  Contabilización [777] ... No Existe."),
                           QStringLiteral("La Entidad seleccionada no existe o no es una entidad financiera...")}));
    EXPECT_EQ(dm->QryNmECoPrCOD_CONT->asInteger(), 10);
    EXPECT_EQ(dm->QryNmECoPrCOD_ENTI->asInteger(), 7);
    EXPECT_EQ(dm->QryNmECoPr->state(), DataSetState::Edit);
}
