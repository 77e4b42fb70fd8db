#pragma once
// Shared fixture of the provider suite: a fresh demo database per test on the
// backend of the test's parameter (SQLite: a copy of a demo file made once per
// run; PostgreSQL: the database of ZORVIK_PG_*, emptied and re-installed),
// and helpers that speak to the server as the client datasets do.
#include "components/DataPacket.h"
#include "components/RemoteServer.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QTemporaryDir>
#include <memory>

namespace appsrv::test {

enum class Backend { SQLite, PostgreSQL };

std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend b, std::ostream* os);

class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    bool isPostgres() const { return GetParam() == Backend::PostgreSQL; }

    // Load parameters of the test database for a given sign-in.
    zorvik::ConnectionParams params(const QString& user, const QString& password) const;
    // The sign-in every test uses unless it says otherwise.
    zorvik::ConnectionParams standardParams() const;
    std::unique_ptr<zorvik::RemoteServer> connect() const;

    QString sqliteFile() const { return dir_.filePath(QStringLiteral("zorvik.sqlite")); }

    // Signs in as the demo user `code` of demo-users.ini. On PostgreSQL the
    // user becomes a login role first (created by the test's superuser, with
    // the privileges of an ordinary user on the module's tables).
    std::unique_ptr<zorvik::RemoteServer> connectAs(const QString& code) const;

    // Runs `sql` on a connection of its own, as another program would;
    // fails the test when it fails. Returns the first column of each row.
    QVariantList otherProgram(const QString& sql) const;

private:
    QTemporaryDir dir_;
};

// -- speaking to the providers ------------------------------------------------

zorvik::ParamList filters(std::initializer_list<std::pair<const char*, QVariant>> list);

zorvik::DataPacket fetchRecords(zorvik::RemoteServer& s, const zorvik::ParamList& params = {});

// Runs `sql` through a command-text provider (DtsPTemporal unless named).
zorvik::DataPacket query(zorvik::RemoteServer& s, const QString& sql, const zorvik::ParamList& params = {},
                         const QString& provider = QStringLiteral("DtsPTemporal"));

int countOf(zorvik::RemoteServer& s, const QString& table);

// Row `row` of `p` as column name (upper case) -> value.
QHash<QString, QVariant> rowOf(const zorvik::DataPacket& p, int row);

// A new parameter record for company 1 with every column filled.
QHash<QString, QVariant> newRecord(const QString& account);

zorvik::RecordChange insertOf(const QHash<QString, QVariant>& values);
// Update of row `row` of `read` (a packet of DtsPNmECoPr) with `changes` applied.
zorvik::RecordChange updateOf(const zorvik::DataPacket& read, int row, const QHash<QString, QVariant>& changes);
zorvik::RecordChange deleteOf(const zorvik::DataPacket& read, int row);

// Index of the row whose COD_CUEN is `account`; -1 when none.
int rowWithAccount(const zorvik::DataPacket& p, const QString& account);

// Message of the UserError that `f` throws; fails the test when none.
template <typename F>
QString refusal(F&& f);

} // namespace appsrv::test

#include "components/UserError.h"

template <typename F>
QString appsrv::test::refusal(F&& f)
{
    try {
        f();
    } catch (const zorvik::UserError& e) {
        return e.message();
    }
    ADD_FAILURE() << "expected a refusal";
    return {};
}
