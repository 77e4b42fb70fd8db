// An embedded database the user may only read (a file or a folder without
// write permission, or made immutable): the screen opens on it for
// browsing, and every write is refused with a message that says why.
#include "tests/hostpath/HostPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace hostpath {
namespace {

// Sets or clears the immutable flag, which holds for root too (for whom
// permissions alone do not make a file read-only). False where the file
// system or the user cannot.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool writable(const QString& path, bool folder)
{
    if (folder) {
        QFile probe(QDir(path).filePath(QStringLiteral("probe")));
        const bool ok = probe.open(QIODevice::WriteOnly);
        probe.remove();
        return ok;
    }
    QFile f(path);
    return f.open(QIODevice::ReadWrite | QIODevice::Append);
}

const QString kReadOnly = QStringLiteral("es de solo lectura");

class ReadOnlyFile : public HostPathTest {
protected:
    // The demo file made by a first load, then taken out of the user's
    // reach for writing: the file itself, or the folder it lives in.
    void makeReadOnly(bool folder)
    {
        ASSERT_TRUE(load());
        unload();
        const QString file = QDir(dataDirectory()).filePath(QStringLiteral("demo.sqlite"));
        target_ = folder ? dataDirectory() : file;
        QFile::setPermissions(target_, folder ? QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                    QFileDevice::ExeUser
                                              : QFileDevice::ReadOwner | QFileDevice::ReadUser);
        if (writable(target_, folder))
            immutable_ = setImmutable(target_, true);
        if (writable(target_, folder))
            GTEST_SKIP() << "cannot take write access away from " << target_.toStdString();
    }
    void TearDown() override
    {
        HostPathTest::TearDown();
        if (immutable_)
            setImmutable(target_, false);
        if (!target_.isEmpty())
            QFile::setPermissions(target_,
                                  QFileInfo(target_).isDir()
                                      ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Browses the records, then tries an edit and a delete: each refused
    // with the one message that says why, the edit kept for the user.
    void browseAndTryWrites()
    {
        ASSERT_TRUE(load());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
        const int rows = rowsShown();
        EXPECT_GT(rows, 1);
        showEditPanel();
        const QString first = text(QStringLiteral("DBEdit6"));
        click(QStringLiteral("nbNext"));
        EXPECT_NE(text(QStringLiteral("DBEdit6")), first) << "records are browsed";

        boxes.answer(QStringLiteral("Aceptar"));
        click(QStringLiteral("nbEdit"));
        type(QStringLiteral("DBEdtCarGord"), QStringLiteral("Tesorero"));
        click(QStringLiteral("nbPost"));
        ASSERT_EQ(boxes.texts().size(), 1);
        const QString refusal = boxes.texts().first();
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("La base de datos ")) && refusal.contains(kReadOnly))
            << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QStringLiteral("Sentencia")) || refusal.contains(QStringLiteral("readonly")))
            << refusal.toStdString();
        EXPECT_EQ(child<QLabel>(QStringLiteral("LblStatusEstado"))->text(), QStringLiteral("Modificando"));
        EXPECT_EQ(text(QStringLiteral("DBEdtCarGord")), QStringLiteral("Tesorero")) << "the edit stays";
        click(QStringLiteral("nbCancel"));

        boxes.answer(QStringLiteral("Sí")).answer(QStringLiteral("Aceptar"));
        click(QStringLiteral("nbDelete"));
        ASSERT_EQ(boxes.texts().size(), 3);
        EXPECT_EQ(boxes.texts().last(), refusal);
        EXPECT_EQ(rowsShown(), rows);
    }

    QString target_;
    bool immutable_ = false;
};

TEST_P(ReadOnlyFile, aFileOpensForBrowsingAndRefusesEveryWriteSayingWhy)
{
    makeReadOnly(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    browseAndTryWrites();
}

TEST_P(ReadOnlyFile, aFileInAFolderOpensForBrowsingAndRefusesEveryWriteSayingWhy)
{
    makeReadOnly(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    browseAndTryWrites();
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadOnlyFile, ::testing::Values(Backend::SQLite), backendName);

} // namespace
} // namespace hostpath
