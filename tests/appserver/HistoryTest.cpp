// The history of changes the database keeps in GN_HISTO and GN_HISCA: every
// writer is recorded (this server as each signed-in user, and plain SQL of
// another program), a record is followed across a change of its key, and
// only what was committed is there.
#include "tests/appserver/ServerFixture.h"

#include "appserver/DbConnection.h"
#include "appserver/postgresql/PgDriver.h"
#include "appserver/sqlite/SqliteDriver.h"
#include "components/RecordConflict.h"

#include <QSqlError>
#include <QSqlQuery>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;

// The tests write through server sessions, through plain SQL and through a driver of their own,
// then compare what the history tables gained. Each comparison starts from a baseline:
// lastChange() is taken before the writes, and changesSince() and changeIds() return what came
// after it in the same order, so the n-th id belongs to the n-th line. The helpers flatten rows
// into single strings, which lets a whole history be compared as one list. The history is read
// through otherProgram(), not through the session or driver under test. The baseline must come
// after any setup whose changes should not count.
class HistoryTest : public ServerTest {
protected:
    // The COALESCE turns the null that MAX gives on an empty table into 0, a baseline below the
    // first change.
    int lastChange() const
    {
        return otherProgram(QStringLiteral("SELECT COALESCE(MAX(IDE_HIST), 0) FROM GN_HISTO")).value(0).toInt();
    }

    // The changes after `since`, oldest first, as "table op user identity
    // key-before key-after batch" ("-" for a null).
    QStringList changesSince(int since) const
    {
        // In SQL, joining a null to a text gives null, so one missing key or batch would blank the
        // whole line. That is why each column that may be null goes through COALESCE. An insert
        // without a batch reads "NM_ECOPR A user 7 - [key] -".
        QStringList out;
        for (const QVariant& v : otherProgram(
                 QStringLiteral("SELECT TAB_HIST || ' ' || OPE_HIST || ' ' || USU_HIST || ' ' || "
                                "COALESCE(CAST(IDE_REGI AS VARCHAR(20)), '-') || ' ' || COALESCE(LLA_ANTE, '-') || "
                                "' ' || COALESCE(LLA_DESP, '-') || ' ' || COALESCE(LOT_HIST, '-') "
                                "FROM GN_HISTO WHERE IDE_HIST > %1 ORDER BY IDE_HIST")
                     .arg(since)))
            out << v.toString();
        return out;
    }

    QList<int> changeIds(int since) const
    {
        QList<int> out;
        for (const QVariant& v : otherProgram(
                 QStringLiteral("SELECT IDE_HIST FROM GN_HISTO WHERE IDE_HIST > %1 ORDER BY IDE_HIST").arg(since)))
            out << v.toInt();
        return out;
    }

    // The fields of one change as "COLUMN before>after", by column name.
    QStringList fieldsOf(int change) const
    {
        // ORDER BY makes the list independent of the order in which the fields were recorded, so
        // the expected lists must be sorted by column name too. A field set to null reads
        // "CAR_GORD Coordinador>-".
        QStringList out;
        for (const QVariant& v :
             otherProgram(QStringLiteral("SELECT CAM_HISC || ' ' || COALESCE(ANT_HISC, '-') || '>' || "
                                         "COALESCE(DES_HISC, '-') FROM GN_HISCA WHERE IDE_HIST = %1 ORDER BY CAM_HISC")
                              .arg(change)))
            out << v.toString();
        return out;
    }

    // Checks SQLite only; on PostgreSQL the call does nothing, so tests can call it after any
    // write without asking for the backend.
    void expectNoSessionRow() const
    {
        if (!isPostgres()) {
            EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISES")).value(0).toInt(), 0);
        }
    }

    // Gives 0 when no record has the account, which callers must rule out before using it. The
    // account goes into the SQL text as it is, so it must not hold a single quote.
    int identityOf(const QString& account) const
    {
        return otherProgram(QStringLiteral("SELECT IDE_ECPR FROM NM_ECOPR WHERE COD_CUEN = '%1'").arg(account))
            .value(0)
            .toInt();
    }
};

// Every field newRecord() fills, as an insert lists it.
QStringList insertedFields(const QString& account)
{
    // Kept in column-name order, because fieldsOf() sorts that way and the lists are compared
    // element by element.
    return {QStringLiteral("CAR_GORD ->Coordinador"),
            QStringLiteral("CAR_GXDR ->Coordinador"),
            QStringLiteral("COD_CCOS ->200"),
            QStringLiteral("COD_CONT ->30"),
            QStringLiteral("COD_CUEN ->") + account,
            QStringLiteral("COD_EMPR ->1"),
            QStringLiteral("COD_ENTI ->3"),
            QStringLiteral("COD_PILA ->900336004"),
            QStringLiteral("COD_SECC ->02"),
            QStringLiteral("MED_PAGO ->TT"),
            QStringLiteral("NIT_ENTI ->860034313"),
            QStringLiteral("NOM_EXDR ->Dirección Seccional Norte"),
            QStringLiteral("POS_CINS ->26-01-01-002 Seccional Norte"),
            QStringLiteral("TIP_CUEN ->AHR"),
            QStringLiteral("TIP_ECPR ->S"),
            QStringLiteral("TIP_ENTI ->BAN"),
            QStringLiteral("TIP_EXDR ->5")};
}

// Turns the fields of an insert into those of a delete, moving each value from after to before: in
// "COD_CCOS ->200" the space is at 8, the value starts three characters on, past " ->", and the
// result is "COD_CCOS 200>-". The list is taken by value, so the caller's stays unchanged.
QStringList deletedFields(QStringList inserted)
{
    for (QString& f : inserted) {
        const qsizetype space = f.indexOf(QLatin1Char(' '));
        const QString value = f.mid(space + 3);
        f = f.left(space) + QLatin1Char(' ') + value + QStringLiteral(">-");
    }
    return inserted;
}

// The key of newRecord(account) as the history writes it; `account` as a
// JSON string's text.
QString key(const QString& account)
{
    return QStringLiteral("[1,\"02\",\"S\",200,\"BAN\",3,\"%1\",\"AHR\"]").arg(account);
}

TEST_P(HistoryTest, theServersWritesAreRecordedAsTheirUsersAndARecordIsFollowedAcrossItsKey)
{
    const int since = lastChange();
    auto first = connect();
    const QString firstUser = first->session().userCode;
    // The account holds a double quote and a backslash, the two characters that a JSON string must
    // escape, so a key written without escaping would not match below.
    const QString account = QStringLiteral("555-HIST\"01\\");
    first->applyChange(QStringLiteral("DtsPNmECoPr"), insertOf(newRecord(account)));
    expectNoSessionRow();
    const int identity = identityOf(account);
    ASSERT_GT(identity, 0);

    // A second user changes the key (the account) and a plain field.
    auto second = connectAs(QStringLiteral("CARLOS"));
    // A second user makes the middle change, so a history that recorded one fixed user for every
    // write would fail.
    ASSERT_TRUE(second);
    const DataPacket read = fetchRecords(*second);
    const int row = rowWithAccount(read, account);
    ASSERT_GE(row, 0);
    const QString renamed = QStringLiteral("555-HIST-02");
    // Setting CAR_GORD to null shows how an emptied field is recorded. ACT_USUA is sent too but is
    // missing from the fields expected below, as it is not recorded.
    second->applyChange(QStringLiteral("DtsPNmECoPr"),
                        updateOf(read, row,
                                 {{QStringLiteral("COD_CUEN"), renamed},
                                  {QStringLiteral("CAR_GORD"), QVariant()},
                                  {QStringLiteral("ACT_USUA"), QStringLiteral("CARLOS")}}));
    expectNoSessionRow();
    // Read afresh because the second user changed the key: the delete needs the record as it now
    // stands, found by its new account.
    const DataPacket again = fetchRecords(*first);
    first->applyChange(QStringLiteral("DtsPNmECoPr"), deleteOf(again, rowWithAccount(again, renamed)));
    expectNoSessionRow();

    // The key's quote and backslash are escaped; the identity stays.
    const QString id = QString::number(identity);
    const QString escaped = QStringLiteral("555-HIST\\\"01\\\\");
    // Three operations on one record: the insert has no key before, the delete no key after, and
    // the update has both. None was given a batch, so each line ends in "-".
    EXPECT_EQ(changesSince(since),
              (QStringList{QStringLiteral("NM_ECOPR A %1 %2 - %3 -").arg(firstUser, id, key(escaped)),
                           QStringLiteral("NM_ECOPR M CARLOS %1 %2 %3 -").arg(id, key(escaped), key(renamed)),
                           QStringLiteral("NM_ECOPR B %1 %2 %3 - -").arg(firstUser, id, key(renamed))}));
    const QList<int> ids = changeIds(since);
    ASSERT_EQ(ids.size(), 3);
    // Escaping belongs to the JSON key alone: among the fields, the account appears with its plain
    // quote and backslash.
    EXPECT_EQ(fieldsOf(ids[0]), insertedFields(account));
    EXPECT_EQ(fieldsOf(ids[1]), (QStringList{QStringLiteral("CAR_GORD Coordinador>-"),
                                             QStringLiteral("COD_CUEN %1>%2").arg(account, renamed)}));
    // The update left CAR_GORD null, and a null field is not listed on a delete, so 16 of the 17
    // inserted fields remain, now with the new account.
    QStringList gone = insertedFields(renamed);
    gone.removeOne(QStringLiteral("CAR_GORD ->Coordinador"));
    EXPECT_EQ(fieldsOf(ids[2]), deletedFields(gone));
}

TEST_P(HistoryTest, aChangeOfTheStampAloneLeavesNoHistory)
{
    auto s = connect();
    const DataPacket read = fetchRecords(*s);
    ASSERT_FALSE(read.rows.isEmpty());
    // Taken right before the write, so that a single recorded change would show.
    const int since = lastChange();
    s->applyChange(QStringLiteral("DtsPNmECoPr"),
                   updateOf(read, 0, {{QStringLiteral("ACT_USUA"), QStringLiteral("OTRO")}}));
    EXPECT_EQ(changesSince(since), QStringList{});
}

// Plain SQL of another program: on SQLite it knows nothing of the server's
// session row; on PostgreSQL the role that signed in is the user, the
// suite's code where it is one of its users, or else the role's own name.
TEST_P(HistoryTest, plainSqlOfAnotherProgramIsRecorded)
{
    const int since = lastChange();
    QString expected = QStringLiteral("(otro programa)");
    if (isPostgres()) {
        // A role belongs to the whole PostgreSQL cluster, not to one database, so it may remain
        // from an earlier run; CREATE ROLE has no IF NOT EXISTS, hence the block. BYPASSRLS keeps
        // row-level security from hiding the row to be updated.
        otherProgram(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ajeno') THEN "
                                    "CREATE ROLE ajeno BYPASSRLS; END IF; END $$"));
        otherProgram(QStringLiteral("GRANT zorvik_usuario TO ajeno"));
        // Both statements go in one call, so the update runs in the session whose user was just
        // switched.
        otherProgram(QStringLiteral("SET SESSION AUTHORIZATION ajeno; "
                                    "UPDATE NM_ECOPR SET NIT_ENTI = 12.5, MED_PAGO = 'XX' WHERE IDE_ECPR = 1"));
        expected = QStringLiteral("ajeno");
    } else {
        otherProgram(QStringLiteral("UPDATE NM_ECOPR SET NIT_ENTI = 12.5, MED_PAGO = 'XX' WHERE IDE_ECPR = 1"));
    }
    // The trailing blank in 'x ' is deliberate: the history is expected to hold "x".
    otherProgram(QStringLiteral("INSERT INTO GN_DISRE (COD_EMPR, NOM_REPO, DIS_REPO) VALUES (2, 'Listado', 'x ')"));
    const QStringList changes = changesSince(since);
    ASSERT_EQ(changes.size(), 2);
    // Only the start is compared, up to the identity 1; the rest holds the key, which depends on
    // the test data.
    EXPECT_TRUE(changes[0].startsWith(QStringLiteral("NM_ECOPR M %1 1 ").arg(expected))) << changes[0].toStdString();
    EXPECT_TRUE(changes[1].startsWith(QStringLiteral("GN_DISRE A "))) << changes[1].toStdString();
    // GN_DISRE rows are recorded without an identity, so the line has "-" for it and for the key
    // before, then the key of company and report name.
    EXPECT_TRUE(changes[1].endsWith(QStringLiteral(" - - [2,\"Listado\"] -"))) << changes[1].toStdString();
    const QList<int> ids = changeIds(since);
    const QStringList fields = fieldsOf(ids[0]);
    // Two fields were assigned and exactly two are listed. Their old values come from the test
    // data, so only the column and the new value are checked.
    ASSERT_EQ(fields.size(), 2);
    EXPECT_TRUE(fields[0].startsWith(QStringLiteral("MED_PAGO ")) && fields[0].endsWith(QStringLiteral(">XX")));
    EXPECT_TRUE(fields[1].startsWith(QStringLiteral("NIT_ENTI ")) && fields[1].endsWith(QStringLiteral(">12.5")));
    EXPECT_EQ(fieldsOf(ids[1]), (QStringList{QStringLiteral("COD_EMPR ->2"), QStringLiteral("DIS_REPO ->x"),
                                             QStringLiteral("NOM_REPO ->Listado")}));
}

// The driver's own write transaction: what it rolls back leaves no history
// and no session row; a batch is recorded for its transaction only.
TEST_P(HistoryTest, aRolledBackWriteLeavesNoHistoryAndABatchLastsOneTransaction)
{
    std::unique_ptr<Driver> driver;
    if (isPostgres())
        driver = std::make_unique<PgDriver>(standardParams());
    else
        driver = std::make_unique<SqliteDriver>(sqliteFile(), SqliteDriver::MissingFile::Refuse, standardParams().user,
                                                standardParams().password);
    // Runs on the driver's own connection, hence inside the transaction the test opened. A failed
    // ASSERT leaves only this lambda, not the test, which goes on and fails further down as well.
    const auto write = [&](const char* account) {
        QSqlQuery q(driver->database());
        ASSERT_TRUE(q.exec(
            QStringLiteral("UPDATE NM_ECOPR SET COD_CUEN = '%1' WHERE IDE_ECPR = 2").arg(QLatin1String(account))))
            << q.lastError().text().toStdString();
    };
    const int since = lastChange();
    driver->beginWrite();
    // The batch is set once the transaction is open and lasts until it ends.
    driver->setHistoryBatch(QStringLiteral("lote-1"));
    write("DESHECHO");
    driver->rollbackWrite();
    expectNoSessionRow();
    EXPECT_EQ(changesSince(since), QStringList{});

    driver->beginWrite();
    driver->setHistoryBatch(QStringLiteral("lote-2"));
    write("CON-LOTE");
    driver->commitWrite();
    expectNoSessionRow();
    // No batch is set this time: the "-" expected for this change shows that "lote-2" ended with
    // its commit.
    driver->beginWrite();
    write("SIN-LOTE");
    driver->commitWrite();
    expectNoSessionRow();
    const QStringList changes = changesSince(since);
    ASSERT_EQ(changes.size(), 2);
    // The account and the account type close the key, so the end of the line shows both which
    // write it was and its batch.
    EXPECT_TRUE(changes[0].endsWith(QStringLiteral(",\"CON-LOTE\",\"CRR\"] lote-2"))) << changes[0].toStdString();
    EXPECT_TRUE(changes[1].endsWith(QStringLiteral(",\"SIN-LOTE\",\"CRR\"] -"))) << changes[1].toStdString();
}

// The users' role reads its companies' history and may not write it.
TEST_P(HistoryTest, theUsersRoleMayNotWriteTheHistory)
{
    if (!isPostgres())
        GTEST_SKIP() << "roles are PostgreSQL's";
    auto carlos = connectAs(QStringLiteral("CARLOS"));
    ASSERT_TRUE(carlos);
    const DataPacket read = fetchRecords(*carlos);
    ASSERT_FALSE(read.rows.isEmpty());
    // Makes sure the history holds at least one change this user may read, or the count below
    // could be 0 for lack of data.
    carlos->applyChange(QStringLiteral("DtsPNmECoPr"),
                        updateOf(read, 0, {{QStringLiteral("CAR_GORD"), QStringLiteral("Revisor")}}));
    const int total = otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISTO")).value(0).toInt();
    DbConnection c(QStringLiteral("QPSQL"));
    zorvik::ConnectionParams p = params(QStringLiteral("carlos"), QStringLiteral("prueba-carlos"));
    PgDriver::openMaintenance(c, p);
    QSqlQuery q(c.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM GN_HISTO")) && q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    // The role may see fewer rows than there are, since it reads only its own companies' history,
    // but not more.
    EXPECT_LE(q.value(0).toInt(), total);
    for (const char* sql :
         {"INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, OPE_HIST, USU_HIST, HOR_HIST) VALUES ('NM_ECOPR', 1, 'A', 'X', "
          "LOCALTIMESTAMP)",
          "UPDATE GN_HISTO SET USU_HIST = 'X'", "DELETE FROM GN_HISTO", "UPDATE GN_HISCA SET DES_HISC = 'X'",
          "DELETE FROM GN_HISCA", "SELECT gn_historia()"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(q.exec(QString::fromLatin1(sql)));
        // 42501 is PostgreSQL's code for insufficient privilege. Checking it tells a refusal from
        // a statement that fails for another reason, such as a misspelled column.
        EXPECT_EQ(q.lastError().nativeErrorCode(), QStringLiteral("42501")) << q.lastError().text().toStdString();
    }
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_HISTO")).value(0).toInt(), total);
}

// A refused write carries who changed the record since the values it was
// based on were read, oldest first, back to the change that left them.
TEST_P(HistoryTest, aRefusedWriteNamesTheChangesSinceItsRead)
{
    auto s = connect();
    auto carlos = connectAs(QStringLiteral("CARLOS"));
    ASSERT_TRUE(carlos);
    // Writes from an old read and returns the conflict's notes as "kind user columns". TIP_EXDR is
    // a column nobody else changes here, so the refusal does not depend on two writers touching
    // the same one. A write that goes through fails the test and gives an empty list.
    const auto stale = [&](const DataPacket& read, int row) {
        try {
            s->applyChange(QStringLiteral("DtsPNmECoPr"), updateOf(read, row, {{QStringLiteral("TIP_EXDR"), 9}}));
        } catch (const zorvik::RecordConflict& conflict) {
            QStringList said;
            for (const zorvik::ChangeNote& n : conflict.history())
                said << QStringLiteral("%1 %2 %3")
                            .arg(n.kind == zorvik::ChangeNote::Kind::Deleted ? QStringLiteral("B")
                                                                             : QStringLiteral("M"),
                                 n.user, n.columns.join(QLatin1Char(',')));
            return said;
        }
        ADD_FAILURE() << "the write was not refused";
        return QStringList{};
    };
    const QString other = isPostgres() ? s->session().userCode : QStringLiteral("(otro programa)");
    const DataPacket first = fetchRecords(*s);
    const int row = first.rows.isEmpty() ? -1 : 0;
    ASSERT_EQ(row, 0);
    // The account is about to change twice, so the plain SQL below finds the record by its
    // identity.
    const int identity = rowOf(first, row)[QStringLiteral("IDE_ECPR")].toInt();
    const DataPacket carlosRead = fetchRecords(*carlos);
    carlos->applyChange(
        QStringLiteral("DtsPNmECoPr"),
        updateOf(carlosRead, rowWithAccount(carlosRead, rowOf(first, row)[QStringLiteral("COD_CUEN")].toString()),
                 {{QStringLiteral("CAR_GORD"), QStringLiteral("Revisor")}, {QStringLiteral("MED_PAGO"), QVariant()}}));
    otherProgram(QStringLiteral("UPDATE NM_ECOPR SET COD_CUEN = 'NUEVA-1' WHERE IDE_ECPR = %1").arg(identity));
    // The user's two fields come as one note, since they were one write; the key change follows as
    // a second note.
    EXPECT_EQ(stale(first, row),
              (QStringList{QStringLiteral("M CARLOS CAR_GORD,MED_PAGO"), QStringLiteral("M %1 COD_CUEN").arg(other)}));

    // Read again: only what came after.
    const DataPacket second = fetchRecords(*s);
    const int again = rowWithAccount(second, QStringLiteral("NUEVA-1"));
    ASSERT_GE(again, 0);
    otherProgram(QStringLiteral("UPDATE NM_ECOPR SET COD_CUEN = 'NUEVA-2' WHERE IDE_ECPR = %1").arg(identity));
    // Neither the earlier changes nor the refused write itself appears: this read already saw
    // NUEVA-1, and a refused write records nothing.
    EXPECT_EQ(stale(second, again), QStringList{QStringLiteral("M %1 COD_CUEN").arg(other)});
    otherProgram(QStringLiteral("DELETE FROM NM_ECOPR WHERE IDE_ECPR = %1").arg(identity));
    // The same read is used again, so the list grows by the deletion. A deletion names no columns,
    // which leaves the blank at the end of "B user ".
    EXPECT_EQ(stale(second, again),
              (QStringList{QStringLiteral("M %1 COD_CUEN").arg(other), QStringLiteral("B %1 ").arg(other)}));
}

INSTANTIATE_TEST_SUITE_P(Backends, HistoryTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace appsrv::test
