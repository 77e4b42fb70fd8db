// The audit stamp a user sees after a post is the one the server wrote:
// its session's user, its clock and the operation; and the record, read
// back with it, is edited again without being taken for someone else's.
#include "tests/hostpath/HostPath.h"
#include "tests/hostpath/OtherWriter.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>

namespace hostpath {
namespace {

class AuditStamp : public HostPathTest {};

TEST_P(AuditStamp, theRecordShowsTheServersStampAndIsEditedAgain)
{
    ASSERT_TRUE(load());
    showEditPanel();
    const QString account = text(QStringLiteral("DBEdit6"));
    ASSERT_FALSE(account.isEmpty());
    OtherWriter other(isPostgres() ? QString() : QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite")));
    ASSERT_TRUE(other.error().isEmpty()) << other.error().toStdString();
    const auto stored = [&](const QString& column) {
        return other.value(QStringLiteral("SELECT %1 FROM NM_ECOPR WHERE COD_EMPR = 1 AND COD_CUEN = :c").arg(column),
                           {{QStringLiteral("c"), account}});
    };
    const auto shownStamp = [&] { return child<QLabel>(QStringLiteral("LblAuditFecha"))->text(); };

    for (const QString& cargo : {QStringLiteral("Tesorero"), QStringLiteral("Pagador")}) {
        SCOPED_TRACE(cargo.toStdString());
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), cargo);
        click(QStringLiteral("nbPost"));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(stored(QStringLiteral("CAR_GORD")).toString().trimmed(), cargo);
        EXPECT_EQ(text(QStringLiteral("DBEUsuario")).trimmed(),
                  stored(QStringLiteral("ACT_USUA")).toString().trimmed());
        EXPECT_EQ(shownStamp(),
                  stored(QStringLiteral("ACT_HORA")).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        EXPECT_EQ(child<QLabel>(QStringLiteral("LblAuditOperacion"))->text(), QStringLiteral("M - Modificación"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AuditStamp, ::testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

} // namespace
} // namespace hostpath
