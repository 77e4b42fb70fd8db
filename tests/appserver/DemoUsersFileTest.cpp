// The demo users' file as both readers of it (the server and the host
// program) receive it.
#include "appserver/DemoUsersFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes a small users' file for each case, reads it back and checks the default user, the
// password and the company list. A case gives the file's text, an override for the password and
// the values expected; an empty override leaves the file's password in force. The cases cover
// commas, blanks, quotes and the override, and a separate test covers a file that is not there.
struct FileCase {
    const char* name;
    const char* ini;
    const char* passwordOverride;
    const char* expectedPassword;
    QStringList expectedCompanies;
};

class DemoUsersFileRead : public ::testing::TestWithParam<FileCase> {};

// Each case has exactly one user, ana, so the checks can look at the front of the list once its
// size is confirmed.
TEST_P(DemoUsersFileRead, KeepsThePasswordWholeAndListsTheCompanies)
{
    const FileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo-users.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.ini);
    // Closing writes out what is still buffered, so the reader below finds the whole text.
    file.close();

    const auto users = appsrv::readDemoUsersFile(path, QString::fromUtf8(c.passwordOverride));
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->users.size(), 1);
    EXPECT_EQ(users->defaultUser, QStringLiteral("ana"));
    EXPECT_EQ(users->users.front().code, QStringLiteral("ana"));
    EXPECT_EQ(users->users.front().password, QString::fromUtf8(c.expectedPassword));
    EXPECT_EQ(users->users.front().companies, c.expectedCompanies);
}

// The same comma means two things: a,b,c stays one password, while 1, 2 ,3 becomes three companies
// without their blanks. A quoted "4,5" is still split in two, and a user without a companies line
// gets an empty list. The case names become part of the test names, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DemoUsersFileRead,
                         ::testing::Values(FileCase{"PasswordWithCommas",
                                                    "default_user=ana\n[ana]\npassword=a,b,c\ncompanies=1\n",
                                                    "",
                                                    "a,b,c",
                                                    {QStringLiteral("1")}},
                                           FileCase{"CompaniesWithSpaces",
                                                    "default_user= ana \n[ana]\npassword=x\ncompanies=1, 2 ,3\n",
                                                    "",
                                                    "x",
                                                    {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
                                           FileCase{"QuotedCompanyList",
                                                    "default_user=ana\n[ana]\npassword=x\ncompanies=\"4,5\"\n",
                                                    "",
                                                    "x",
                                                    {QStringLiteral("4"), QStringLiteral("5")}},
                                           FileCase{"OverrideReplacesThePassword",
                                                    "default_user=ana\n[ana]\npassword=x\n",
                                                    "Otra.Clave1",
                                                    "Otra.Clave1",
                                                    {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoUsersFile, AMissingFileIsNoFile)
{
    QTemporaryDir dir;
    EXPECT_FALSE(appsrv::readDemoUsersFile(dir.filePath(QStringLiteral("none.ini")), {}).has_value());
    // An empty path gives the same answer as a path with no file, so a caller has one case to
    // handle.
    EXPECT_FALSE(appsrv::readDemoUsersFile(QString(), {}).has_value());
}

} // namespace
