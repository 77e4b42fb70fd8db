// The saved filters (DtsPGnFiltr over GN_FILTR) belong to one user and one of
// their companies: CARLOS and ANA share companies 1 and 2 (demo-users.ini),
// CARLOS has no company 3. Each sees and changes only their own.
#include "tests/appserver/ServerFixture.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace appsrv::test {
namespace {

using zorvik::DataPacket;
using zorvik::RecordChange;
using zorvik::Row;

// Checks on both backends that users can reach only the filters they saved themselves, and only in
// companies assigned to them. SetUp signs in two users side by side, and the tests play one
// against the other through their two servers. The helpers build changes as a client would: list
// reads a packet, then rename and remove turn one of its rows into a change for applyChange. The
// last test leaves the provider's rules out and puts the question to the database itself.
const QString kFilters = QStringLiteral("DtsPGnFiltr");
const QString kForm = QStringLiteral("FrmNmECoPr");

class SavedFiltersProviderTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // GTEST_SKIP and a failed ASSERT return only from the function they stand in, so control
        // comes back here even when there is no database to sign in to.
        if (IsSkipped() || HasFatalFailure())
            return;
        carlos = connectAs(QStringLiteral("CARLOS"));
        ana = connectAs(QStringLiteral("ANA"));
        // For a SQLite user it does not know, connectAs records a failure and returns null.
        // Stopping here keeps the test bodies from dereferencing it.
        ASSERT_TRUE(carlos && ana);
    }

    // A new filter of `user`, as the base form sends it.
    RecordChange save(const QString& user, int company, const QString& name) const
    {
        RecordChange add;
        add.kind = RecordChange::Kind::Insert;
        add.columns = columns();
        // Values pair with columns by position, so this order must follow the columns the provider
        // returns. The user's code goes in twice, first and sixth.
        add.newValues = {user,
                         company,
                         kForm,
                         name,
                         QStringLiteral("ZQBE 1\nCOD_SECC\t=\t01\n"),
                         user,
                         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
        return add;
    }

    QList<zorvik::ColumnDef> columns() const
    {
        // Only the column definitions of this fetch are used. It goes through carlos even when the
        // change is meant for ana, so carlos must be signed in before save is called.
        return carlos->fetch(kFilters, {}, filters({{"COD_EMPR", 1}, {"NOM_FORM", kForm}})).columns;
    }

    // The request names no user, so the limit to the caller's own rows has to come from the
    // server.
    static DataPacket list(zorvik::RemoteServer& s, int company)
    {
        return s.fetch(kFilters, {}, filters({{"COD_EMPR", company}, {"NOM_FORM", kForm}}));
    }

    static QStringList names(const DataPacket& p)
    {
        QStringList out;
        const int col = p.columnIndex(QStringLiteral("NOM_FILT"));
        // Keeps the packet's row order, so comparing the result also checks the sorting. Trimming
        // makes the comparison independent of padding blanks.
        for (const Row& r : p.rows)
            out << r[col].toString().trimmed();
        return out;
    }

    static RecordChange rename(const DataPacket& p, int row, const QString& name)
    {
        RecordChange c;
        c.kind = RecordChange::Kind::Update;
        c.columns = p.columns;
        // The old row carries its owner's code. A packet read by Ana and sent through carlos is
        // therefore an attempt on Ana's filter.
        c.oldValues = p.rows[row];
        c.newValues = p.rows[row];
        c.newValues[p.columnIndex(QStringLiteral("NOM_FILT"))] = name;
        return c;
    }

    static RecordChange remove(const DataPacket& p, int row)
    {
        RecordChange c;
        c.kind = RecordChange::Kind::Delete;
        c.columns = p.columns;
        c.oldValues = p.rows[row];
        return c;
    }

    // Taken from the session because the sign-in name depends on the backend: connectAs uses
    // CARLOS on SQLite and the role carlos on PostgreSQL.
    QString userOf(zorvik::RemoteServer& s) const { return s.session().userCode; }

    // As members of the derived class these are destroyed before the base's temporary directory,
    // so the servers are gone before the SQLite file is removed.
    std::unique_ptr<zorvik::RemoteServer> carlos, ana;
};

TEST_P(SavedFiltersProviderTest, aUserSavesListsRenamesAndDeletesTheirFilters)
{
    const QString me = userOf(*carlos);
    carlos->applyChange(kFilters, save(me, 1, QStringLiteral("Seccional 01")));
    carlos->applyChange(kFilters, save(me, 1, QStringLiteral("Bancos")));
    carlos->applyChange(kFilters, save(me, 2, QStringLiteral("Otra empresa")));
    // Bancos was saved second but is expected first, because the list is ordered by name.
    EXPECT_EQ(names(list(*carlos, 1)), (QStringList{QStringLiteral("Bancos"), QStringLiteral("Seccional 01")}));
    EXPECT_EQ(names(list(*carlos, 2)), QStringList{QStringLiteral("Otra empresa")});
    EXPECT_NE(refusal([&] {
                  carlos->applyChange(kFilters, save(me, 1, QStringLiteral("Bancos")));
              }).indexOf(QStringLiteral("duplicado")),
              -1)
        << "a second filter of the same name";

    // Rows are picked by position: 0 is Bancos, 1 is Seccional 01. Cuentas de bancos still sorts
    // before Seccional 01, so after the second read row 1 is the one to delete.
    DataPacket mine = list(*carlos, 1);
    carlos->applyChange(kFilters, rename(mine, 0, QStringLiteral("Cuentas de bancos")));
    EXPECT_EQ(names(list(*carlos, 1)),
              (QStringList{QStringLiteral("Cuentas de bancos"), QStringLiteral("Seccional 01")}));
    mine = list(*carlos, 1);
    carlos->applyChange(kFilters, remove(mine, 1));
    EXPECT_EQ(names(list(*carlos, 1)), QStringList{QStringLiteral("Cuentas de bancos")});
}

TEST_P(SavedFiltersProviderTest, anotherUsersFiltersAndAnotherCompanyAreRefused)
{
    const QString me = userOf(*carlos);
    const QString other = userOf(*ana);
    ana->applyChange(kFilters, save(other, 1, QStringLiteral("De Ana")));
    carlos->applyChange(kFilters, save(me, 1, QStringLiteral("De Carlos")));
    const DataPacket anas = list(*ana, 1);
    ASSERT_EQ(names(anas), QStringList{QStringLiteral("De Ana")});

    EXPECT_EQ(names(list(*carlos, 1)), QStringList{QStringLiteral("De Carlos")});
    EXPECT_EQ(names(carlos->fetch(kFilters, {}, {})), QStringList{QStringLiteral("De Carlos")}) << "unfiltered";

    const QString otherUser = QStringLiteral("otro usuario");
    struct Case {
        const char* what;
        std::function<void()> attempt;
        QString refusalSays;
    };
    // The lambdas capture locals by reference and run only in the loop below, so those locals must
    // outlive the vector.
    const std::vector<Case> cases{
        {"reading another user's filters by name",
         [&] {
             carlos->fetch(kFilters, {}, filters({{"COD_USUA", other}, {"COD_EMPR", 1}}));
         },
         otherUser},
        {"saving a filter in another user's name",
         [&] { carlos->applyChange(kFilters, save(other, 1, QStringLiteral("Falso"))); }, otherUser},
        {"renaming another user's filter",
         [&] { carlos->applyChange(kFilters, rename(anas, 0, QStringLiteral("Mío"))); }, otherUser},
        {"deleting another user's filter", [&] { carlos->applyChange(kFilters, remove(anas, 0)); }, otherUser},
        {"saving for a company the user does not have",
         [&] { carlos->applyChange(kFilters, save(me, 3, QStringLiteral("Ajena"))); },
         QStringLiteral("no tiene asignada la empresa 3")},
        {"listing a company the user does not have", [&] { list(*carlos, 3); },
         QStringLiteral("no tiene asignada la empresa 3")},
    };
    for (const Case& c : cases) {
        // When nothing is thrown, refusal returns an empty string, so an attempt that gets through
        // also fails the next check, which names the case.
        const QString message = refusal(c.attempt);
        EXPECT_TRUE(message.contains(c.refusalSays)) << c.what << ": " << message.toStdString();
    }
    EXPECT_EQ(names(list(*ana, 1)), QStringList{QStringLiteral("De Ana")}) << "Ana's filter is untouched";
    // Counted outside both users' sessions: one row of Ana's and one of Carlos's, so no refused
    // insert left a row behind.
    EXPECT_EQ(otherProgram(QStringLiteral("SELECT COUNT(*) FROM GN_FILTR")).value(0).toInt(), 2);
}

TEST_P(SavedFiltersProviderTest, theDatabaseShowsAUserOnlyTheirOwnFilters)
{
    // Ana's row has to exist before the query, or a single visible row would prove nothing.
    ana->applyChange(kFilters, save(userOf(*ana), 1, QStringLiteral("De Ana")));
    carlos->applyChange(kFilters, save(userOf(*carlos), 1, QStringLiteral("De Carlos")));
    // Command text runs past the provider, straight on the database's rights.
    const DataPacket seen = query(*carlos, QStringLiteral("SELECT NOM_FILT FROM GN_FILTR"));
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows[0][0].toString().trimmed(), QStringLiteral("De Carlos"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SavedFiltersProviderTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace

} // namespace appsrv::test
