// The company the host asks for: opened when the user may use it; otherwise
// the user is told which companies are theirs and the first one opens.
#include "tests/hostpath/HostPath.h"

#include "apps/zhost/DemoUsers.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace hostpath {
namespace {

class RequestedCompany : public HostPathTest {
protected:
    // A code that is not among the demo users gives an empty sign-in instead of a failure here.
    static SignIn demoUser(const QString& code)
    {
        const zhost::DemoUsers demo = zhost::DemoUsers::load(
            zhost::DemoUsers::locate(QCoreApplication::applicationDirPath()), QProcessEnvironment::systemEnvironment());
        const std::optional<zhost::DemoUser> user = demo.find(code);
        return user ? SignIn{user->code, user->password} : SignIn{};
    }
};

const QString kIdsc = QStringLiteral("1 - Instituto Departamental de Salud del Cauca");
const QString kUpo = QStringLiteral("2 - Universidad Pública de Occidente");
const QString kHsrn = QStringLiteral("3 - E.S.E. Hospital San Rafael de Neiva");

TEST_P(RequestedCompany, aCompanyNotTheUsersIsToldAndTheFirstOpens)
{
    // The standard user of either backend works in the three demo companies.
    const SignIn standard = standardSignIn();
    const QString everyCompany = QStringList{kIdsc, kUpo, kHsrn}.join(QStringLiteral(", "));
    struct Case {
        SignIn who;
        QString requested;
        int opened;
        QString notice; // empty: no box
    };
    // Spaces and a leading zero do not matter: " 03 " opens company 3. An empty request opens
    // company 1 without a box, while an unknown or non-numeric one also opens company 1 but is
    // told to the user. The notice repeats the request as it was asked, "x1" included, and shows
    // the user's name in capitals.
    QList<Case> cases{
        {standard, QStringLiteral("2"), 2, {}},
        {standard, QStringLiteral(" 03 "), 3, {}},
        {standard, {}, 1, {}},
        {standard, QStringLiteral("7"), 1,
         QStringLiteral("El usuario %1 no tiene la empresa 7; puede trabajar en %2. Se abre la empresa 1.")
             .arg(standard.user.toUpper(), everyCompany)},
        {standard, QStringLiteral("x1"), 1,
         QStringLiteral("El usuario %1 no tiene la empresa x1; puede trabajar en %2. Se abre la empresa 1.")
             .arg(standard.user.toUpper(), everyCompany)},
    };
    // This user has companies 1 and 2 only, so 3, which the standard user may open, is refused
    // here. The notice must list just those two.
    if (!isPostgres()) // a demo user of the embedded file with two of them
        cases.append({demoUser(QStringLiteral("CARLOS")), QStringLiteral("3"), 1,
                      QStringLiteral("El usuario CARLOS no tiene la empresa 3; puede trabajar en %1, %2. "
                                     "Se abre la empresa 1.")
                          .arg(kIdsc, kUpo)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who.user.toStdString() + " asks for [" + c.requested.toStdString() + "]");
        boxes.clear();
        // An answer is prepared only where a box is expected.
        if (!c.notice.isEmpty())
            boxes.answer(QStringLiteral("Aceptar"));
        ASSERT_TRUE(load(c.who, c.requested));
        // With an empty notice this also checks that no box text was recorded. The title is
        // compared only when there is a notice.
        EXPECT_EQ(boxes.texts().join(QLatin1Char('\n')).toStdString(), c.notice.toStdString());
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(boxes.titles().join(QLatin1Char('\n')).toStdString(), "Información");
        }
        // Checked in every case, since a refused request must still end with a company open.
        EXPECT_EQ(companyShown(), c.opened);
        EXPECT_GT(rowsShown(), 0) << "the company's records are open";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RequestedCompany, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendName);

} // namespace
} // namespace hostpath
