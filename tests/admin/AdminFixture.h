#pragma once
// A database that zadmin administers, once per backend: a new SQLite file in
// a folder of the test's own (not created: `zadmin instalar` does), or the
// throwaway PostgreSQL emptied, without the roles earlier runs gave users.
// The server side is reached through appsrv::createServer.
#include "components/RemoteServer.h"
#include "tests/admin/ZadminRun.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace admintest {

enum class Backend { SQLite, PostgreSQL };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend b, std::ostream* os);

// The user codes the tests add; their roles are dropped before each test.
inline const QStringList kTestUsers{QStringLiteral("ZADM_A"), QStringLiteral("ZADM_B")};

class AdminTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    bool isPostgres() const { return GetParam() == Backend::PostgreSQL; }
    QString sqliteFile() const { return isPostgres() ? QString() : dir_.filePath(QStringLiteral("zorvik.sqlite")); }

    // zadmin on this test's database.
    ZadminResult admin(const QStringList& arguments, const QString& newPassword = {}) const;

    // A user's sign-in (on PostgreSQL the user's role: its code in lower case).
    zorvik::ConnectionParams signIn(const QString& code, const QString& password) const;
    std::unique_ptr<zorvik::RemoteServer> connect(const QString& code, const QString& password) const;

    // Runs `sql` as another program would (PostgreSQL: as the superuser;
    // SQLite: without foreign keys), failing the test when it fails. The
    // rows, each as its columns' texts joined by "|".
    QStringList otherProgram(const QString& sql) const;

    // Every row of every table but the version table and `leaveOut`
    // (tables a later step adds), sorted, per table.
    QStringList contents(const QStringList& leaveOut = {}) const;

private:
    QTemporaryDir dir_;
};

// The companies the signed-in user is offered (DtsPCdsGnUempr).
QSet<int> companiesOffered(zorvik::RemoteServer& s);

} // namespace admintest
